# cpp-httplib as Debian builds it: a library whose pkg-config flags select its ABI (TLS among
# them). From 0.18 on its header calls OpenSSL itself (OPENSSL_thread_stop), so whatever
# includes it links libcrypto too.
find_package(PkgConfig REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    set_property(TARGET PkgConfig::HTTPLIB APPEND PROPERTY INTERFACE_LINK_LIBRARIES OpenSSL::Crypto)
endif()
