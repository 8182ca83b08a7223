# The JUCE modules are compiled once, into velunor_juce, and every library, test and plug-in
# module links that one copy. The product identity and VELUNOR_FORMATS come from the top-level
# CMakeLists.txt.

function(_velunor_fourcc text out_var)
    string(HEX "${text}" hex)
    set(${out_var} "0x${hex}" PARENT_SCOPE)
endfunction()

_velunor_fourcc("${VELUNOR_PLUGIN_CODE}" VELUNOR_PLUGIN_CODE_HEX)
string(REPLACE " " "" _velunor_name_symbol "${VELUNOR_PRODUCT_NAME}")
_velunor_fourcc("${VELUNOR_MANUFACTURER_CODE}" VELUNOR_MANUFACTURER_CODE_HEX)
math(EXPR VELUNOR_VERSION_CODE
     "(${PROJECT_VERSION_MAJOR} << 16) + (${PROJECT_VERSION_MINOR} << 8) + ${PROJECT_VERSION_PATCH}"
     OUTPUT_FORMAT HEXADECIMAL)

# Product identity, the same in every module and in the shared code.
set(VELUNOR_PLUGIN_DEFINITIONS
    JUCE_STANDALONE_APPLICATION=0
    JucePlugin_IsSynth=0
    JucePlugin_ManufacturerCode=${VELUNOR_MANUFACTURER_CODE_HEX}
    JucePlugin_Manufacturer="${VELUNOR_COMPANY_NAME}"
    JucePlugin_ManufacturerWebsite=""
    JucePlugin_ManufacturerEmail=""
    JucePlugin_PluginCode=${VELUNOR_PLUGIN_CODE_HEX}
    JucePlugin_ProducesMidiOutput=0
    JucePlugin_IsMidiEffect=0
    JucePlugin_WantsMidiInput=0
    JucePlugin_EditorRequiresKeyboardFocus=0
    JucePlugin_Name="${VELUNOR_PRODUCT_NAME}"
    JucePlugin_Desc="${VELUNOR_PRODUCT_NAME}"
    JucePlugin_Version=${PROJECT_VERSION}
    JucePlugin_VersionString="${PROJECT_VERSION}"
    JucePlugin_VersionCode=${VELUNOR_VERSION_CODE}
    JucePlugin_VSTUniqueID=JucePlugin_PluginCode
    JucePlugin_VSTCategory=kPlugCategEffect
    JucePlugin_Vst3Category="Fx|Filter"
    JucePlugin_AUMainType='aufx'
    JucePlugin_AUSubType=JucePlugin_PluginCode
    JucePlugin_AUExportPrefix=${_velunor_name_symbol}AU
    JucePlugin_AUExportPrefixQuoted="${_velunor_name_symbol}AU"
    JucePlugin_AUManufacturerCode=JucePlugin_ManufacturerCode
    JucePlugin_CFBundleIdentifier=${VELUNOR_BUNDLE_ID}
    JucePlugin_AAXIdentifier=${VELUNOR_BUNDLE_ID}
    JucePlugin_AAXManufacturerCode=JucePlugin_ManufacturerCode
    JucePlugin_AAXProductId=JucePlugin_PluginCode
    JucePlugin_AAXCategory=${VELUNOR_AAX_CATEGORY}
    JucePlugin_AAXPageTableFile="${VELUNOR_AAX_PAGE_TABLE_FILE}"
    JucePlugin_AAXDisableBypass=0
    JucePlugin_AAXDisableMultiMono=0
    JucePlugin_VSTNumMidiInputs=16
    JucePlugin_VSTNumMidiOutputs=16
    JucePlugin_Enable_ARA=0
    JucePlugin_ARAFactoryID=""
    JucePlugin_ARADocumentArchiveID=""
    JucePlugin_ARACompatibleArchiveIDs=""
    JucePlugin_ARAContentTypes=0
    JucePlugin_ARATransformationFlags=0)

# Framework options shared by everything that includes a JUCE header.
set(VELUNOR_JUCE_DEFINITIONS
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_FLAC=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_VST3_CAN_REPLACE_VST2=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

add_library(velunor_juce STATIC)
target_link_libraries(velunor_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_processors
        juce::juce_opengl
        juce::juce_recommended_config_flags)

# The framework's own sources see the build flags of the shared code: every format in
# VELUNOR_FORMATS, no standalone application.
set(_velunor_format_flags)
foreach(kind AU AUv3 AAX LV2 Standalone Unity VST VST3)
    if(kind IN_LIST VELUNOR_FORMATS)
        list(APPEND _velunor_format_flags JucePlugin_Build_${kind}=1)
    else()
        list(APPEND _velunor_format_flags JucePlugin_Build_${kind}=0)
    endif()
endforeach()

target_compile_definitions(velunor_juce
    PRIVATE
        ${_velunor_format_flags}
        JUCE_SHARED_CODE=1
    PUBLIC
        ${VELUNOR_JUCE_DEFINITIONS}
        ${VELUNOR_PLUGIN_DEFINITIONS})

# Re-export the module include paths and definitions without re-adding the module sources.
target_include_directories(velunor_juce INTERFACE
    $<TARGET_PROPERTY:velunor_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(velunor_juce INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_events=1
    JUCE_MODULE_AVAILABLE_juce_data_structures=1
    JUCE_MODULE_AVAILABLE_juce_graphics=1
    JUCE_MODULE_AVAILABLE_juce_gui_basics=1
    JUCE_MODULE_AVAILABLE_juce_gui_extra=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1
    JUCE_MODULE_AVAILABLE_juce_audio_processors=1
    JUCE_MODULE_AVAILABLE_juce_opengl=1)
target_compile_features(velunor_juce PUBLIC cxx_std_17)
set_target_properties(velunor_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Debian's framework package links the system's copies of these instead of its own.
pkg_check_modules(VELUNOR_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libcurl libpng libjpeg zlib)
target_link_libraries(velunor_juce PUBLIC PkgConfig::VELUNOR_SYSTEM_LIBS)
