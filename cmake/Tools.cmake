# Command-line tools and the benchmark program; they link the same product library.

# One program per folder under tools/, linking the product library, held to the product's warnings.
function(twv_add_tool name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/${folder}/*.cpp)
    if(sources)
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE twv_product ${ARGN})
        set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${TWV_WARNING_FLAGS}")
        twv_batch_sources(${name} ${sources})
    endif()
endfunction()

twv_add_tool(twv_render render)
# Every ported effect in both sample precisions over a table of settings, for comparing builds.
twv_add_tool(twv_port_render port-render)
# The update card over a stand-in for the editor, for looking at it state by state.
twv_add_tool(twv_update_card update-card)
# The panel art: tools/art draws the committed pictures under resources/pictures.
twv_add_tool(twv_art art)
# Opens the editor in a window and writes its component tree and a screenshot.
twv_add_tool(twv_harness harness X11)
# Regenerates the fuzz targets' seed corpora and dictionaries (tests/fuzz/corpus, tests/fuzz/dict).
twv_add_tool(twv_fuzz_seeds fuzz_seeds)

if(TWV_BUILD_BENCHMARKS)
    find_package(benchmark QUIET)
    file(GLOB TWV_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
    if(benchmark_FOUND AND TWV_BENCH_SOURCES)
        add_executable(twv_bench ${TWV_BENCH_SOURCES})
        target_link_libraries(twv_bench PRIVATE twv_product benchmark::benchmark_main)
    endif()
endif()
