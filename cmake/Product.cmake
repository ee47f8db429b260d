# The product's own sources, compiled into the plug-in's shared-code library with JUCE's
# recommended warnings. Each subsystem folder is globbed, so adding a file needs no edit here.

file(GLOB_RECURSE TWV_PRODUCT_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/core/*.cpp ${PROJECT_SOURCE_DIR}/core/*.h
    ${PROJECT_SOURCE_DIR}/airwindows/*.cpp ${PROJECT_SOURCE_DIR}/airwindows/*.h
    ${PROJECT_SOURCE_DIR}/rack/*.cpp ${PROJECT_SOURCE_DIR}/rack/*.h
    ${PROJECT_SOURCE_DIR}/reverse/*.cpp ${PROJECT_SOURCE_DIR}/reverse/*.h
    ${PROJECT_SOURCE_DIR}/plugin/*.cpp ${PROJECT_SOURCE_DIR}/plugin/*.h
    ${PROJECT_SOURCE_DIR}/editor/*.cpp ${PROJECT_SOURCE_DIR}/editor/*.h
    ${PROJECT_SOURCE_DIR}/update/*.cpp ${PROJECT_SOURCE_DIR}/update/*.h)

# For local work only: leave out sources whose path matches this regular expression, so that a
# half-finished folder does not stop a build of the rest.
set(TWV_SKIP_SOURCES_REGEX "" CACHE STRING "Regex of product sources to leave out of a local build")
if(TWV_SKIP_SOURCES_REGEX)
    list(FILTER TWV_PRODUCT_SOURCES EXCLUDE REGEX "${TWV_SKIP_SOURCES_REGEX}")
endif()

target_sources(TidewendVantel PRIVATE ${TWV_PRODUCT_SOURCES})
target_include_directories(TidewendVantel PUBLIC ${PROJECT_SOURCE_DIR})

set(TWV_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized -Wunused-parameter
    -Wsign-compare -Wunreachable-code -Wcast-align -Wno-implicit-fallthrough
    -Wno-ignored-qualifiers -Wswitch-enum -Wredundant-decls
    -Wno-strict-overflow -Wshadow -Woverloaded-virtual -Wreorder
    -Wzero-as-null-pointer-constant)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND TWV_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()
# -Wsign-conversion (in JUCE's list) is left out: the DSP code indexes with int throughout,
# and -Wsign-compare already catches the comparisons that matter.
if(TWV_WERROR)
    list(APPEND TWV_WARNING_FLAGS -Werror)
endif()
list(APPEND TWV_WARNING_FLAGS ${TWV_SANITIZER_FLAGS})
# Nothing reads errno or traps on a floating-point exception, so the compiler may inline square
# roots and keep conditional arithmetic branch-free; no result changes by a bit. A multiply and an
# add are never fused into one rounding, so the two-lane stereo code gives each channel the bits
# the channel-by-channel code gave it on any target.
set(TWV_MATH_FLAGS -fno-math-errno -fno-trapping-math -ffp-contract=off)
set_source_files_properties(${TWV_PRODUCT_SOURCES} PROPERTIES COMPILE_OPTIONS "${TWV_WARNING_FLAGS};${TWV_MATH_FLAGS}")

# Everything a test, tool or benchmark needs to compile against the product and link it:
# the shared-code library's include paths and definitions, and the library itself.
add_library(twv_product INTERFACE)
target_include_directories(twv_product INTERFACE
    $<TARGET_PROPERTY:TidewendVantel,INCLUDE_DIRECTORIES>)
target_compile_definitions(twv_product INTERFACE
    $<TARGET_PROPERTY:TidewendVantel,COMPILE_DEFINITIONS>)
target_link_libraries(twv_product INTERFACE TidewendVantel)
