# Plug-in modules: one loadable module per plug-in format, made of JUCE's wrapper for that
# format and our libraries. The JUCE modules themselves are not compiled again: the module
# links the one copy in velunor_juce, and only the wrapper's own sources are compiled here.

set(VELUNOR_PLUGIN_INSTALL_PREFIX "$ENV{HOME}" CACHE PATH
    "Folder whose .vst3 and .vst subfolders receive the plug-in modules (velunor_install_plugins)")

# Copies the plug-in modules to where Linux hosts look for them: ~/.vst3 and ~/.vst.
add_custom_target(velunor_install_plugins
    COMMAND "${CMAKE_COMMAND}" --install "${PROJECT_BINARY_DIR}"
            --component velunor_plugins --prefix "${VELUNOR_PLUGIN_INSTALL_PREFIX}"
    COMMENT "Installing the plug-in modules below ${VELUNOR_PLUGIN_INSTALL_PREFIX}"
    VERBATIM)

# velunor_add_plugin_module(<target> FORMAT VST3|VST PRODUCT_NAME <name>
#                           [SOURCES <files>...] [LINK <libraries>...]
#                           [OUTPUT_DIRECTORY <folder>] [TEST_MODULE])
#
# Builds "<name>.vst3" (a bundle: <name>.vst3/Contents/x86_64-linux/<name>.so) or the VST 2
# module "<name>.so" (<name>.dll on Windows) in OUTPUT_DIRECTORY (default: <build>/plugins).
# LINK names the libraries holding the processor; one of them (or SOURCES) defines JUCE's
# createPluginFilter(). The module's path is in the target property VELUNOR_MODULE_PATH.
#
# Modules are installed by `cmake --install <build> --prefix <folder>` (into <folder>/.vst3 and
# <folder>/.vst) and by the target velunor_install_plugins (into VELUNOR_PLUGIN_INSTALL_PREFIX,
# the home folder by default). A TEST_MODULE is left out of both: only an explicit
# `--component velunor_test_modules` installs it.
function(velunor_add_plugin_module target)
    cmake_parse_arguments(ARG "TEST_MODULE" "FORMAT;PRODUCT_NAME;OUTPUT_DIRECTORY" "SOURCES;LINK" ${ARGN})

    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "velunor_add_plugin_module: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_PRODUCT_NAME)
        message(FATAL_ERROR "velunor_add_plugin_module: PRODUCT_NAME is required")
    endif()
    if(NOT ARG_OUTPUT_DIRECTORY)
        set(ARG_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/plugins")
    endif()

    if(DEFINED JUCE_TARGET_ARCHITECTURE)
        set(arch "${JUCE_TARGET_ARCHITECTURE}")
    else()
        set(arch "${CMAKE_SYSTEM_PROCESSOR}")
    endif()

    # The module's layout per format; a format added to VELUNOR_FORMATS needs its layout here.
    if(ARG_FORMAT STREQUAL "VST3")
        set(bundle "${ARG_OUTPUT_DIRECTORY}/${ARG_PRODUCT_NAME}.vst3")
        if(WIN32)
            set(platform_folder "Contents/${arch}-win")
            set(suffix ".vst3")
        else()
            set(platform_folder "Contents/${arch}-linux")
            set(suffix ".so")
        endif()
        set(binary_dir "${bundle}/${platform_folder}")
        set(module_path "${bundle}")
        set(install_destination ".vst3/${ARG_PRODUCT_NAME}.vst3/${platform_folder}")
        set(entry_points GetPluginFactory ModuleEntry ModuleExit)
    elseif(ARG_FORMAT STREQUAL "VST")
        set(binary_dir "${ARG_OUTPUT_DIRECTORY}")
        if(WIN32)
            set(suffix ".dll")
        else()
            set(suffix ".so")
        endif()
        set(module_path "${binary_dir}/${ARG_PRODUCT_NAME}${suffix}")
        set(install_destination ".vst")
        # "main" is the entry point of old Linux hosts.
        set(entry_points VSTPluginMain main)
    else()
        message(FATAL_ERROR "velunor_add_plugin_module: no module layout for the format '${ARG_FORMAT}'")
    endif()

    # JUCE names each format's wrapper after the format.
    set(wrapper juce::juce_audio_plugin_client_${ARG_FORMAT})
    add_library(${target} MODULE ${ARG_SOURCES})

    # The wrapper's sources come with its interface target; velunor_juce brings the compiled
    # framework, its include paths and the product identity; the VST 2 interface layer serves
    # both wrappers (the VST 3 one for its VST 2 compatible identifiers).
    target_link_libraries(${target} PRIVATE
        ${wrapper}
        juce::juce_audio_plugin_client_utils
        ${ARG_LINK}
        velunor_juce
        velunor_vst2_interface
        juce::juce_recommended_config_flags)

    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${ARG_PRODUCT_NAME}"
        SUFFIX "${suffix}"
        LIBRARY_OUTPUT_DIRECTORY "${binary_dir}"
        RUNTIME_OUTPUT_DIRECTORY "${binary_dir}"
        POSITION_INDEPENDENT_CODE TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE
        VELUNOR_MODULE_PATH "${module_path}")

    if(ARG_FORMAT STREQUAL "VST")
        # FST marks the constants it has only as placeholders deprecated, and the interface layer
        # gives every one the wrapper uses its real value: a new use fails the wrapper's build
        # instead of reaching hosts as a number they do not know.
        get_target_property(wrapper_sources juce_audio_plugin_client_VST INTERFACE_SOURCES)
        list(FILTER wrapper_sources INCLUDE REGEX "/juce_audio_plugin_client_VST2\\.cpp$")
        set_source_files_properties(${wrapper_sources} PROPERTIES
            COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU,Clang>:-Werror=deprecated-declarations>")
    endif()

    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        # Only the format's entry points leave the module, so two modules loaded into one host
        # process share nothing (not even template code from the standard library).
        list(JOIN entry_points "; " exported)
        set(version_script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports")
        file(WRITE "${version_script}" "{\n  global: ${exported};\n  local: *;\n};\n")
        target_link_options(${target} PRIVATE "LINKER:--version-script=${version_script}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${version_script}")
        # A sanitizer tree's modules take the sanitizer runtime from the host program.
        if(VELUNOR_SANITIZER STREQUAL "")
            target_link_options(${target} PRIVATE "LINKER:--no-undefined")
        endif()
    endif()

    # A module library is a LIBRARY artefact on every platform.
    if(ARG_TEST_MODULE)
        install(TARGETS ${target}
            LIBRARY DESTINATION "${install_destination}" COMPONENT velunor_test_modules EXCLUDE_FROM_ALL)
    else()
        install(TARGETS ${target}
            LIBRARY DESTINATION "${install_destination}" COMPONENT velunor_plugins)
        add_dependencies(velunor_install_plugins ${target})
    endif()
endfunction()

# velunor_add_plugin_modules(<prefix> PRODUCT_NAME <name> [SOURCES <files>...] [LINK <libraries>...])
#
# One velunor_add_plugin_module per format in VELUNOR_FORMATS, named after the format:
# <prefix>_vst3, <prefix>_vst2 (JUCE's VST). Only these formats have a module layout.
function(velunor_add_plugin_modules prefix)
    foreach(format IN LISTS VELUNOR_FORMATS)
        string(TOLOWER "${format}" suffix)
        if(suffix STREQUAL "vst")
            set(suffix vst2)
        endif()
        velunor_add_plugin_module(${prefix}_${suffix} FORMAT ${format} ${ARGN})
    endforeach()
endfunction()
