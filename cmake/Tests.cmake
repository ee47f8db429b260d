# Every folder under tests/ that holds .cpp files directly is one GoogleTest program,
# named after its path: tests/rack/hall -> test_rack_hall. tests/support holds what the programs
# share and is no program of its own.

find_package(GTest REQUIRED)
include(GoogleTest)

# The allocation counter replaces the global operator new and delete and the malloc family. An
# archive member that defines operator new is pulled into every program that allocates, so the
# library is linked only into the programs whose sources include its header.
add_library(twv_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp)
target_include_directories(twv_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
# The sanitizer flags tell the counter to stand aside for the sanitizer's own allocator.
target_compile_options(twv_test_support PRIVATE ${TWV_WARNING_FLAGS})

file(GLOB_RECURSE TWV_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
list(FILTER TWV_TEST_SOURCES EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/support/")
set(TWV_TEST_DIRS "")
foreach(source ${TWV_TEST_SOURCES})
    get_filename_component(dir ${source} DIRECTORY)
    list(APPEND TWV_TEST_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES TWV_TEST_DIRS)

# Every GUI test shares one X display, and the keyboard focus belongs to the display. Programs
# whose windows take the focus, or whose tests look at it, run one at a time so that one
# program's card or overlay cannot take the focus from another's while it checks it.
set(TWV_FOCUS_TAKING_PROGRAMS
    test_editor_interaction test_editor_widgets test_editor_window
    test_update_card test_update_cardhttps test_tools)

set(TWV_TEST_TARGETS "")
# Every program but those that load the built plug-in binaries (label "host"); the sanitizer run
# leaves those out, so its build needs neither them nor the LV2 binary that only they load.
set(TWV_UNHOSTED_TEST_TARGETS "")
foreach(dir ${TWV_TEST_DIRS})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
    if(rel MATCHES "^fuzz")
        continue()
    endif()
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(${name} ${sources})
    twv_batch_sources(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE twv_product GTest::gtest_main GTest::gmock)
    foreach(source ${sources})
        file(STRINGS ${source} counts REGEX "#include \"support/AllocationCounter.h\"")
        if(counts)
            target_link_libraries(${name} PRIVATE twv_test_support)
            break()
        endif()
    endforeach()
    target_compile_options(${name} PRIVATE ${TWV_SANITIZER_FLAGS})
    target_compile_definitions(${name} PRIVATE
        TWV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TWV_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(properties LABELS "${rel}")
    if(name IN_LIST TWV_FOCUS_TAKING_PROGRAMS)
        list(APPEND properties RESOURCE_LOCK x_display_focus)
    endif()
    if(EXISTS ${dir}/ctest-wrapper.sh)
        # A program that needs a prepared environment (a test network, a server) runs whole
        # through its folder's script, which exits with 77 when it cannot prepare it.
        add_test(NAME ${name} COMMAND bash ${dir}/ctest-wrapper.sh $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
    endif()
    list(APPEND TWV_TEST_TARGETS ${name})
    if(NOT rel STREQUAL "host")
        list(APPEND TWV_UNHOSTED_TEST_TARGETS ${name})
    endif()
endforeach()

add_custom_target(twv_tests DEPENDS ${TWV_TEST_TARGETS})
add_custom_target(twv_unhosted_tests DEPENDS ${TWV_UNHOSTED_TEST_TARGETS})

# The hosting test loads the built binaries, so it needs them built first.
if(TARGET test_host)
    add_dependencies(test_host TidewendVantel_VST3 TidewendVantel_LV2)
    target_compile_definitions(test_host PRIVATE
        TWV_VST3_BINARY_DIR="$<TARGET_FILE_DIR:TidewendVantel_VST3>"
        TWV_LV2_BUNDLE_DIR="$<TARGET_FILE_DIR:TidewendVantel_LV2>"
        TWV_LV2_URI="${TWV_LV2_URI}")
endif()

# A test that runs one of the project's tools has it built first and gets its path.
function(twv_test_runs_tool test tool definition)
    if(TARGET ${test} AND TARGET ${tool})
        add_dependencies(${test} ${tool})
        target_compile_definitions(${test} PRIVATE ${definition}="$<TARGET_FILE:${tool}>")
    endif()
endfunction()

twv_test_runs_tool(test_tools twv_render TWV_RENDER_PATH)
twv_test_runs_tool(test_tools twv_fuzz_seeds TWV_FUZZ_SEEDS_PATH)
twv_test_runs_tool(test_tools twv_harness TWV_HARNESS_PATH)
# The art regeneration test runs the art tool into a scratch folder.
twv_test_runs_tool(test_editor_art twv_art TWV_ART_PATH)

# The notices test lists what the built plug-in and stand-alone player load.
if(TARGET test_editor_notices)
    add_dependencies(test_editor_notices TidewendVantel_VST3 TidewendVantel_Standalone)
    target_compile_definitions(test_editor_notices PRIVATE
        TWV_VST3_BINARY="$<TARGET_FILE:TidewendVantel_VST3>"
        TWV_STANDALONE_BINARY="$<TARGET_FILE:TidewendVantel_Standalone>")
endif()
