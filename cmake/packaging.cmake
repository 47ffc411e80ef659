# The .deb: `cpack` in the build directory. The package's own files come from the install
# rules; what it needs of the system is declared here.
set(pelorin_deb_maintainer "Pelorin developers <pelorin-devel@lists.sourceforge.net>")
set(PELORIN_DEB_MAINTAINER ${pelorin_deb_maintainer}
    CACHE STRING "Maintainer of the .deb, as \"Name <address>\"")
# Build trees configured before the default had an address still hold the bare name.
if(PELORIN_DEB_MAINTAINER STREQUAL "Pelorin developers")
    set_property(CACHE PELORIN_DEB_MAINTAINER PROPERTY VALUE ${pelorin_deb_maintainer})
    set(PELORIN_DEB_MAINTAINER ${pelorin_deb_maintainer})
endif()
# dpkg and apt need an address to reach the maintainer.
if(NOT PELORIN_DEB_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "PELORIN_DEB_MAINTAINER must read \"Name <address>\", not \"${PELORIN_DEB_MAINTAINER}\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelorin)
set(CPACK_PACKAGE_VENDOR Pelorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# The extended description as dpkg shows it, one line a line of the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Pelorin keeps web mail, a calendar, a feed reader, online translation and a"
    "task list in one tabbed window that lives in the system tray. Each tab holds"
    "a web browser that loads its service the first time the tab is shown."
    "Closing or minimizing the window only hides it in the tray; the tray menu"
    "switches between the services. The captions are in Chinese.")
set(CPACK_PACKAGE_CONTACT ${PELORIN_DEB_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of this version; its changelog is the Debian one (changelog.Debian.gz).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELORIN_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HomePageAddress})
# dpkg-shlibdeps (dpkg-dev) finds the libraries the binary and the module link; no library
# names the font, and without a CJK one the Chinese captions show as boxes; nor Qt's
# translations, without which its dialogs and the pages' context menu are English; nor the
# hunspell dictionary the package's American English spell-check dictionary is made from,
# which brings its copyright notice.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n, hunspell-en-us")
# The web engine draws through Mesa where the system has no other OpenGL driver; "访问主页"
# and new windows open in the desktop's default browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
# The module in lib/pelorin is the program's own, loaded by path: no shlibs file for others
# to link against, and no ldconfig. CPack writes a postinst and a postrm that run ldconfig
# for any shared object one folder below /usr/lib, unless the package brings its own; naming
# scripts that do not exist keeps it from writing them, and it adds nothing in their place
# (cpack warns that they are missing).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-scripts/postinst
    ${CMAKE_CURRENT_BINARY_DIR}/no-maintainer-scripts/postrm)

include(CPack)
