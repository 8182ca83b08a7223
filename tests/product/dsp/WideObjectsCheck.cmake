# Checks the objects of the DSP library for the linker trap of the wide kernels: an inline
# function or template compiled for AVX2 in a wide unit and also used by the narrow code could
# be the copy the linker keeps for everyone, and crash a processor without AVX2.
#   - a wide unit's object (name ending Avx2/Avx512) exports nothing but its kernels
#     (namespace wide_kernels), so the linker has nothing of it to share;
#   - no other object uses a 256- or 512-bit register.
# cmake -DNM=... -DOBJDUMP=... -DOBJECTS="a.o|b.o|..." -P WideObjectsCheck.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
set(failures "")
set(wide 0)

foreach(object IN LISTS objects)
    get_filename_component(name "${object}" NAME)

    if(name MATCHES "Avx(2|512)\\.cpp\\.o$")
        math(EXPR wide "${wide} + 1")
        execute_process(COMMAND "${NM}" --defined-only --extern-only --format=posix "${object}"
                        OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            string(APPEND failures "nm failed on ${name}\n")
        endif()
        string(REPLACE "\n" ";" lines "${symbols}")
        foreach(line IN LISTS lines)
            if(line STREQUAL "")
                continue()
            endif()
            string(REGEX REPLACE " .*" "" symbol "${line}")
            if(NOT symbol MATCHES "^_ZN12wide_kernels" AND NOT symbol STREQUAL "DW.ref.__gxx_personality_v0")
                string(APPEND failures "${name} exports ${symbol}\n")
            endif()
        endforeach()
    else()
        execute_process(COMMAND "${OBJDUMP}" -d --no-show-raw-insn "${object}"
                        OUTPUT_VARIABLE code RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            string(APPEND failures "objdump failed on ${name}\n")
        endif()
        string(REGEX MATCH "[^\n]*%[yz]mm[^\n]*" found "${code}")
        if(found)
            string(APPEND failures "${name} uses a wide register: ${found}\n")
        endif()
    endif()
endforeach()

if(wide EQUAL 0)
    string(APPEND failures "no wide objects among the library's objects\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()

list(LENGTH objects total)
math(EXPR narrow "${total} - ${wide}")
message(STATUS "${wide} wide objects export only their kernels; the other ${narrow} use no wide register")
