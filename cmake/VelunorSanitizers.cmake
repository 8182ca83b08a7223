# Sanitizer trees instrument everything they build, JUCE included, so reports are not
# hidden behind uninstrumented framework code.
if(VELUNOR_SANITIZER STREQUAL "address")
    set(_velunor_san_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    if(VELUNOR_BUILD_FUZZ)
        list(APPEND _velunor_san_flags -fsanitize=fuzzer-no-link)
    endif()
elseif(VELUNOR_SANITIZER STREQUAL "thread")
    set(_velunor_san_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT VELUNOR_SANITIZER STREQUAL "")
    message(FATAL_ERROR "VELUNOR_SANITIZER must be empty, address or thread")
endif()

if(_velunor_san_flags)
    add_compile_options(${_velunor_san_flags} -g -O1)
    string(REPLACE "-fsanitize=fuzzer-no-link" "" _velunor_san_link "${_velunor_san_flags}")
    add_link_options(${_velunor_san_link})
endif()
