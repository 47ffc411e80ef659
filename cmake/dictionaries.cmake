# The engine's spell-check dictionaries, converted from Debian's hunspell dictionaries with the
# engine's own converter: American English always (hunspell-en-us), and every other hunspell
# dictionary on the build machine, so that the program can pick the user's language at run
# time. They sit beside the launcher in the build tree and under share/pelorin installed.
# Sets PELORIN_DICTIONARIES_DIR (installed, relative to the prefix) and the target
# pelorin_dictionaries.
set(PELORIN_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "Where the hunspell dictionaries are")
if(TARGET Qt6::qwebengine_convert_dict)
    set(convert_dict $<TARGET_FILE:Qt6::qwebengine_convert_dict>)
else()
    find_program(QWEBENGINE_CONVERT_DICT qwebengine_convert_dict
                 PATHS /usr/lib/qt6/libexec ${QT6_INSTALL_PREFIX}/libexec REQUIRED)
    set(convert_dict ${QWEBENGINE_CONVERT_DICT})
endif()
if(NOT EXISTS ${PELORIN_HUNSPELL_DIR}/en_US.dic)
    message(FATAL_ERROR "no American English hunspell dictionary in ${PELORIN_HUNSPELL_DIR} "
                        "(Debian: hunspell-en-us)")
endif()

set(PELORIN_DICTIONARIES_DIR ${CMAKE_INSTALL_DATADIR}/pelorin/qtwebengine_dictionaries)
set(built_dictionaries_dir ${PROJECT_BINARY_DIR}/src/qtwebengine_dictionaries)
file(GLOB hunspell_dictionaries ${PELORIN_HUNSPELL_DIR}/*.dic)
set(built_dictionaries)
foreach(dic IN LISTS hunspell_dictionaries)
    get_filename_component(name ${dic} NAME_WE)
    string(REPLACE "_" "-" language ${name})
    get_filename_component(aff_dir ${dic} DIRECTORY)
    if(NOT EXISTS ${aff_dir}/${name}.aff)
        continue()
    endif()
    set(bdic ${built_dictionaries_dir}/${language}.bdic)
    add_custom_command(OUTPUT ${bdic}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${built_dictionaries_dir}
                       COMMAND ${convert_dict} ${dic} ${bdic}
                       DEPENDS ${dic} ${aff_dir}/${name}.aff
                       COMMENT "Converting the ${language} spell-check dictionary" VERBATIM)
    list(APPEND built_dictionaries ${bdic})
endforeach()
add_custom_target(pelorin_dictionaries ALL DEPENDS ${built_dictionaries})
install(FILES ${built_dictionaries} DESTINATION ${PELORIN_DICTIONARIES_DIR})
