# velunor_add_fuzzer(<name> SOURCES <files>... LIBS <libs>... SEEDS <folder>)
# A libFuzzer target, built only with VELUNOR_BUILD_FUZZ (clang; the AddressSanitizer tree
# compiles everything with -fsanitize=fuzzer-no-link). Its CTest test runs it over the seed
# folder for FUZZ_SECONDS seconds on FUZZ_WORKERS processes (environment, defaults 60 and 1;
# scripts/fuzz.sh runs a long one) and fails on any finding. New inputs go to a corpus folder in
# the build tree, never into the seed folder.
function(velunor_add_fuzzer name)
    if(NOT VELUNOR_BUILD_FUZZ)
        return()
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VELUNOR_BUILD_FUZZ needs clang")
    endif()

    cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velunor_warnings)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)

    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}_work")
    add_test(NAME ${name}
             COMMAND "${CMAKE_COMMAND}"
                     -DFUZZER=$<TARGET_FILE:${name}>
                     -DCORPUS=${work}/corpus
                     -DARTIFACTS=${work}/artifacts/
                     -DSEEDS=${ARG_SEEDS}
                     -P "${PROJECT_SOURCE_DIR}/cmake/VelunorRunFuzzer.cmake")
    # The runner bounds the run itself (FUZZ_SECONDS and a margin), so a long run is not cut short.
    set_tests_properties(${name} PROPERTIES TIMEOUT 86400 LABELS "fuzz;${VELUNOR_SANITIZER}")

    if(TARGET velunor_all_tests)
        add_dependencies(velunor_all_tests ${name})
    endif()
endfunction()
