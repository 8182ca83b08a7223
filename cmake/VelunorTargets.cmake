include(GoogleTest)

# Our own code gets JUCE's recommended warnings; JUCE's sources stay as JUCE ships them.
add_library(velunor_warnings INTERFACE)
target_link_libraries(velunor_warnings INTERFACE
    juce::juce_recommended_warning_flags
    juce::juce_recommended_config_flags)

# velunor_add_layer(<name> [DEPENDS <libs>...] [OPTIONS <compile options>...])
# One static library per layout folder, made of every .cpp below the calling folder.
# A folder with no sources yet gives a header-only (interface) library.
function(velunor_add_layer name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;OPTIONS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/(windows|posix)/")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE velunor_warnings)
        target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# velunor_add_test(<name> SOURCES <files>... LIBS <libs>...
#                  [GUI] [SANITIZERS address|thread...] [NO_MAIN])
# One GoogleTest program; every test case becomes one CTest test. A sanitizer tree builds
# only the programs that name its sanitizer.
function(velunor_add_test name)
    cmake_parse_arguments(ARG "GUI;NO_MAIN" "" "SOURCES;LIBS;SANITIZERS;LABELS" ${ARGN})
    if(NOT VELUNOR_SANITIZER STREQUAL "" AND NOT VELUNOR_SANITIZER IN_LIST ARG_SANITIZERS)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velunor_warnings GTest::gtest GTest::gmock)
    if(NOT ARG_NO_MAIN)
        target_link_libraries(${name} PRIVATE velunor_test_main)
    endif()
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
    set(labels ${ARG_LABELS})
    if(ARG_GUI)
        list(APPEND labels gui)
    endif()
    if(NOT VELUNOR_SANITIZER STREQUAL "")
        list(APPEND labels ${VELUNOR_SANITIZER})
    endif()
    set(properties TIMEOUT 600)
    if(labels)
        string(REPLACE ";" "\\;" labels "${labels}")
        list(APPEND properties LABELS "${labels}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_PREFIX "${name}."
        PROPERTIES ${properties})
    if(TARGET velunor_all_tests)
        add_dependencies(velunor_all_tests ${name})
    endif()
endfunction()
