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

# Programs that put windows (and pop-up menus) on the test display, which has no window manager:
# the window manager's atoms are made before the framework opens the display.
add_library(twv_window_manager_atoms OBJECT ${PROJECT_SOURCE_DIR}/tests/support/WindowManagerAtoms.cpp)
target_compile_options(twv_window_manager_atoms PRIVATE ${TWV_WARNING_FLAGS})
set(TWV_WINDOW_PROGRAMS test_editor_widgets test_editor_interaction)

file(GLOB_RECURSE TWV_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
list(FILTER TWV_TEST_SOURCES EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/support/")
# A program's module/ folder is a library of its own (below), not a program.
list(FILTER TWV_TEST_SOURCES EXCLUDE REGEX "/module/[^/]*$")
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

set(TWV_TEST_OPTIMISATION -O0)
if(TWV_SANITIZE STREQUAL "thread")
    set(TWV_TEST_OPTIMISATION -O1)
endif()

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
    # The tests' own code is compiled without optimisation, which takes about two thirds of the
    # time of -O1 (and half of -O3); the product's code they call keeps its own compile. Under the
    # thread sanitizer it keeps -O1, since unoptimised instrumented code runs too slowly there.
    # Source options, not target options: they come after JUCE's -O3.
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${TWV_SANITIZER_FLAGS};${TWV_TEST_OPTIMISATION}")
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
    if(name IN_LIST TWV_WINDOW_PROGRAMS)
        target_link_libraries(${name} PRIVATE twv_window_manager_atoms)
    endif()
    target_compile_definitions(${name} PRIVATE
        TWV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TWV_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # The sources in the program's module/ folder, with the product's code they call, make a
    # library that the program loads and unloads as a host loads a plug-in; its path is
    # TWV_TEST_MODULE.
    file(GLOB module_sources CONFIGURE_DEPENDS ${dir}/module/*.cpp)
    if(module_sources)
        add_library(${name}_module MODULE ${module_sources})
        set_source_files_properties(${module_sources} PROPERTIES COMPILE_OPTIONS "${TWV_SANITIZER_FLAGS};${TWV_TEST_OPTIMISATION}")
        target_include_directories(${name}_module PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${name}_module PRIVATE twv_product)
        set_target_properties(${name}_module PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        # It exports its entry points (named twv...) and nothing else. The standard library's
        # headers give some symbols a kind that the system's loader marks as never to be
        # unloaded; kept inside, they cannot keep the library in memory, so an unload is real.
        target_link_options(${name}_module PRIVATE "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/TestModuleExports.map")
        add_dependencies(${name} ${name}_module)
        target_compile_definitions(${name} PRIVATE TWV_TEST_MODULE="$<TARGET_FILE:${name}_module>")
    endif()
    set(properties LABELS "${rel}")
    if(name IN_LIST TWV_FOCUS_TAKING_PROGRAMS)
        list(APPEND properties RESOURCE_LOCK x_display_focus)
    endif()
    if(EXISTS ${dir}/ctest-wrapper.sh)
        # A program that needs a prepared environment (a test network, a server) runs whole
        # through its folder's script, which exits with 77 when it cannot prepare it.
        add_test(NAME ${name} COMMAND bash ${dir}/ctest-wrapper.sh $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 ${properties})
    elseif(TWV_SANITIZE)
        # A sanitizer build runs each program whole: one instrumented process per test case
        # spends more time starting than testing.
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
    endif()
    list(APPEND TWV_TEST_TARGETS ${name})
    if(NOT rel STREQUAL "host")
        list(APPEND TWV_UNHOSTED_TEST_TARGETS ${name})
    endif()
endforeach()

# The configuration's check of the update key (cmake/UpdateKey.cmake) on a table of keys: a script
# that checks each key with a cmake -P of its own, configuring no project.
add_test(NAME test_update_keycheck
    COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/tests/update/keycheck/UpdateKeyCheckTest.cmake)
set_tests_properties(test_update_keycheck PROPERTIES LABELS update/keycheck)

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

# The acceptance flows: each script in tests/acceptance goes through the editor as a user would,
# in the harness on a 1920 x 1080 display of its own, and checks what the harness wrote (label
# "acceptance"; pictures and trees stay in build/acceptance/<flow>). Each flow looks for a free
# display number from its own starting point, so flows started together never race for one. Its
# display's key file is kept in the build folder: xvfb-run's own temporary folder sometimes cannot
# be removed at the end, and it then fails a run that passed.
file(GLOB TWV_ACCEPTANCE_FLOWS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/acceptance/*.flow)
find_program(TWV_XVFB_RUN xvfb-run)
if(TARGET twv_harness AND TWV_XVFB_RUN AND TWV_ACCEPTANCE_FLOWS)
    set(display 400)
    foreach(flow ${TWV_ACCEPTANCE_FLOWS})
        get_filename_component(name ${flow} NAME_WE)
        add_test(NAME acceptance_${name}
            COMMAND ${TWV_XVFB_RUN} -a -n ${display} -f ${PROJECT_BINARY_DIR}/acceptance-${name}.Xauthority
                    -s "-screen 0 1920x1080x24"
                    $<TARGET_FILE:twv_harness> --out ${PROJECT_BINARY_DIR}/acceptance/${name} --flow ${flow})
        set_tests_properties(acceptance_${name} PROPERTIES LABELS acceptance TIMEOUT 180)
        math(EXPR display "${display} + 10")
    endforeach()
    add_dependencies(twv_tests twv_harness)
endif()
