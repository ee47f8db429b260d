# The update checker: HTTPS through the system's libcurl and Ed25519 and SHA-256 through its
# libcrypto, both linked into the product library. JUCE's own curl support stays off. Replies
# are read as JSON by nlohmann-json (header-only), whose parser keeps its own stack.

pkg_check_modules(TWV_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(TWV_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
target_link_libraries(TidewendVantel PRIVATE PkgConfig::TWV_CURL PkgConfig::TWV_CRYPTO nlohmann_json::nlohmann_json)

# Build settings of the update checker. Empty by default: such a build checks nothing and says so.
set(TWV_UPDATE_HOST "" CACHE STRING "Host name of the maker's update service (the list is fetched from https://<host>/updates/manifest.json)")
set(TWV_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key of the update list, 64 hexadecimal digits")
set(TWV_HOME_PAGE "" CACHE STRING "The maker's home page, an https:// address")

if(TWV_UPDATE_PUBLIC_KEY)
    string(LENGTH "${TWV_UPDATE_PUBLIC_KEY}" key_length)
    if(NOT key_length EQUAL 64 OR NOT TWV_UPDATE_PUBLIC_KEY MATCHES "^[0-9a-fA-F]+$")
        message(FATAL_ERROR "TWV_UPDATE_PUBLIC_KEY must be the 32-byte Ed25519 public key as 64 hexadecimal digits, not '${TWV_UPDATE_PUBLIC_KEY}'")
    endif()
endif()
if(TWV_UPDATE_HOST AND NOT TWV_UPDATE_HOST MATCHES "^[A-Za-z0-9.-]+$")
    message(FATAL_ERROR "TWV_UPDATE_HOST must be a plain host name such as updates.example.com, not '${TWV_UPDATE_HOST}'")
endif()
if(TWV_HOME_PAGE AND NOT TWV_HOME_PAGE MATCHES "^https://[^ \"]+$")
    message(FATAL_ERROR "TWV_HOME_PAGE must be an https:// address, not '${TWV_HOME_PAGE}'")
endif()

string(TOLOWER "${TWV_UPDATE_HOST}" twv_update_host_lower)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/update/BuildSettings.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    TWV_UPDATE_HOST="${twv_update_host_lower}"
    TWV_UPDATE_PUBLIC_KEY="${TWV_UPDATE_PUBLIC_KEY}"
    TWV_HOME_PAGE="${TWV_HOME_PAGE}")
