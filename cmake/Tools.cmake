# Command-line tools and the benchmark program; they link the same product library.

file(GLOB TWV_RENDER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/render/*.cpp)
if(TWV_RENDER_SOURCES)
    add_executable(twv_render ${TWV_RENDER_SOURCES})
    target_link_libraries(twv_render PRIVATE twv_product)
endif()

# The update card over a stand-in for the editor, for looking at it state by state.
file(GLOB TWV_UPDATE_CARD_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/update-card/*.cpp)
if(TWV_UPDATE_CARD_SOURCES)
    add_executable(twv_update_card ${TWV_UPDATE_CARD_SOURCES})
    target_link_libraries(twv_update_card PRIVATE twv_product)
    target_compile_options(twv_update_card PRIVATE ${TWV_WARNING_FLAGS})
endif()

# The panel art: tools/art draws the committed pictures under resources/pictures.
file(GLOB TWV_ART_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/art/*.cpp)
if(TWV_ART_SOURCES)
    add_executable(twv_art ${TWV_ART_SOURCES})
    target_link_libraries(twv_art PRIVATE twv_product)
    target_compile_options(twv_art PRIVATE ${TWV_WARNING_FLAGS})
endif()

# Opens the editor in a window and writes its component tree and a screenshot.
file(GLOB TWV_HARNESS_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/harness/*.cpp)
if(TWV_HARNESS_SOURCES)
    add_executable(twv_harness ${TWV_HARNESS_SOURCES})
    target_link_libraries(twv_harness PRIVATE twv_product X11)
endif()

if(TWV_BUILD_BENCHMARKS)
    find_package(benchmark QUIET)
    file(GLOB TWV_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
    if(benchmark_FOUND AND TWV_BENCH_SOURCES)
        add_executable(twv_bench ${TWV_BENCH_SOURCES})
        target_link_libraries(twv_bench PRIVATE twv_product benchmark::benchmark_main)
    endif()
endif()

# Regenerates the fuzz targets' seed corpora and dictionaries (tests/fuzz/corpus, tests/fuzz/dict).
file(GLOB TWV_FUZZ_SEEDS_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/fuzz_seeds/*.cpp)
if(TWV_FUZZ_SEEDS_SOURCES)
    add_executable(twv_fuzz_seeds ${TWV_FUZZ_SEEDS_SOURCES})
    target_link_libraries(twv_fuzz_seeds PRIVATE twv_product)
endif()
