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

include(${CMAKE_CURRENT_LIST_DIR}/UpdateKey.cmake)
if(TWV_UPDATE_PUBLIC_KEY)
    twv_check_update_public_key("${TWV_UPDATE_PUBLIC_KEY}")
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

# The table of keys of small order that update/Ed25519.cpp refuses, made from the one file that
# the key check above reads; an edit of that file configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TWV_SMALL_ORDER_KEYS_FILE})
twv_write_small_order_header(${PROJECT_BINARY_DIR}/generated/SmallOrderKeys.h)
target_include_directories(TidewendVantel PRIVATE ${PROJECT_BINARY_DIR}/generated)
