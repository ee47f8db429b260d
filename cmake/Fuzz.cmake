# libFuzzer targets: each tests/fuzz/*.cpp is one program, fuzz_<name>.

file(GLOB TWV_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*.cpp)
set(TWV_FUZZ_TARGETS "")
foreach(source ${TWV_FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE twv_product)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    list(APPEND TWV_FUZZ_TARGETS ${name})
endforeach()
add_custom_target(twv_fuzzers DEPENDS ${TWV_FUZZ_TARGETS})
