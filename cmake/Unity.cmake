# Batched compiles: every file of a batch is included into one generated source, so the JUCE
# headers that each of them includes are read and compiled once per batch instead of once per
# file. The product's sources are batched by top-level folder, a test program's among themselves.
# The test script sets TWV_UNITY_BATCH_SIZE; a developer's own build may leave it at 0 (one
# compile per file), which rebuilds only the file that changed.
#
# The generated files include their members by paths relative to the project's root, so two
# clones of the repository generate the same text and share the compiler cache.

# Files that cannot share a compile with their neighbours compile alone. Every other file keeps
# the names it defines in an unnamed namespace apart from its folder's (or test program's): a
# constant two files share lives in a header of theirs. Compiling each folder as one batch
# (TWV_UNITY_BATCH_SIZE=1000) shows any clash.
set(TWV_UNBATCHED_SOURCES
    # Xlib's macros (KeyPress, ...) would rename the framework's names in the files after it.
    tools/harness/HarnessTool.cpp)

set(TWV_UNITY_BATCH_SIZE 0 CACHE STRING "Number of the product's or a test program's source files compiled together as one (0: each alone)")

# Replaces the given sources of a target by batches of at most TWV_UNITY_BATCH_SIZE files, each
# batch from one top-level folder, compiled with the options the sources had.
function(twv_batch_sources target)
    if(TWV_UNITY_BATCH_SIZE LESS 2)
        return()
    endif()
    # A source with definitions of its own is compiled alone, so they reach it alone.
    set(cpp_sources "")
    foreach(source ${ARGN})
        get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
        if(source MATCHES "\\.cpp$" AND NOT definitions AND NOT relative IN_LIST TWV_UNBATCHED_SOURCES)
            list(APPEND cpp_sources ${source})
        endif()
    endforeach()
    list(LENGTH cpp_sources batchable)
    if(batchable LESS 2)
        return()
    endif()
    list(SORT cpp_sources)
    set(batch_dir ${PROJECT_BINARY_DIR}/batches/${target})
    set(batch_text "")
    set(batch_count 0)
    set(batch_folder "")
    set(batch_index 0)
    set(batches "")
    foreach(source ${cpp_sources} "")
        set(folder "")
        if(source)
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
            string(REGEX REPLACE "/.*" "" folder "${relative}")
        endif()
        if(batch_count GREATER 0 AND (NOT folder STREQUAL batch_folder OR batch_count EQUAL TWV_UNITY_BATCH_SIZE))
            string(REPLACE "/" "_" batch_name "${batch_folder}")
            set(batch_file ${batch_dir}/${batch_name}_${batch_index}.cpp)
            file(CONFIGURE OUTPUT ${batch_file} CONTENT "${batch_text}" @ONLY)
            list(APPEND batches ${batch_file})
            math(EXPR batch_index "${batch_index} + 1")
            set(batch_text "")
            set(batch_count 0)
        endif()
        if(source)
            string(APPEND batch_text "#include \"${relative}\"\n")
            math(EXPR batch_count "${batch_count} + 1")
            set(batch_folder ${folder})
        endif()
    endforeach()
    list(GET cpp_sources 0 first_source)
    get_source_file_property(options ${first_source} COMPILE_OPTIONS)
    set_source_files_properties(${cpp_sources} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batches})
    if(NOT options)
        set(options "")
    endif()
    # gcc warns when a class with external linkage (a test fixture's test, say) derives from one in
    # an unnamed namespace of a file other than the one being compiled, which every member of a
    # batch is; compiled alone, the same file draws no warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND options -Wno-subobject-linkage)
    endif()
    if(options)
        set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
endfunction()
