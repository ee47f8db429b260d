# The plug-in target. Its "shared code" static library compiles the JUCE modules once and also
# holds the product's own code (cmake/Product.cmake); every format wrapper, test and tool links it.

set(TWV_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND TWV_FORMATS AU)
endif()
if(WIN32 AND TWV_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${TWV_AAX_SDK_PATH}")
    list(APPEND TWV_FORMATS AAX)
endif()

set(TWV_LV2_URI "https://ostrel.audio/plugins/tidewend-vantel")
# The manual page the editor's help button opens.
set(TWV_MANUAL_URL "https://ostrel.audio/tidewend-vantel/manual" CACHE STRING "Address of the product's manual page")

juce_add_plugin(TidewendVantel
    PRODUCT_NAME "Tidewend Vantel"
    COMPANY_NAME "Ostrel"
    COMPANY_WEBSITE "https://ostrel.audio"
    BUNDLE_ID "com.Ostrel.TidewendVantel"
    VERSION 1.0.1
    PLUGIN_MANUFACTURER_CODE Ostl
    PLUGIN_CODE Tdwv
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx
    AU_MAIN_TYPE kAudioUnitType_MusicEffect
    AU_EXPORT_PREFIX Tidewend_VantelAU
    AAX_CATEGORY AAX_ePlugInCategory_Effect
    LV2URI "${TWV_LV2_URI}"
    FORMATS ${TWV_FORMATS})

target_compile_definitions(TidewendVantel
    PUBLIC
        # Debian's JUCE ignores LV2URI; without this the URI becomes the product name.
        JucePlugin_LV2URI="${TWV_LV2_URI}"
        TWV_MANUAL_URL="${TWV_MANUAL_URL}"
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        # The tests load the built VST3 and LV2 binaries through JUCE's own hosting.
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)

# Preset files and host state chunks are parsed with expat (plugin/xml/), never with the
# framework's own XML reader.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)

target_link_libraries(TidewendVantel
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_cryptography
        PkgConfig::EXPAT
    PUBLIC
        juce::juce_recommended_config_flags)

if(TWV_LTO)
    target_link_libraries(TidewendVantel PUBLIC juce::juce_recommended_lto_flags)
endif()

# In the fuzz build the JUCE modules that no input reaches get a quick plain compile.
if(TWV_UNINSTRUMENTED_JUCE_OPTIONS)
    file(GLOB module_sources ${JUCE_MODULES_DIR}/*/*.cpp)
    set_source_files_properties(${module_sources} PROPERTIES COMPILE_OPTIONS "${TWV_UNINSTRUMENTED_JUCE_OPTIONS}")
endif()
# Under the thread sanitizer and in the fuzz build only the JUCE modules named in CMakeLists.txt
# are instrumented.
foreach(module ${TWV_INSTRUMENTED_JUCE_MODULES})
    file(GLOB module_sources ${JUCE_MODULES_DIR}/${module}/*.cpp)
    set_source_files_properties(${module_sources} PROPERTIES COMPILE_OPTIONS "${TWV_SANITIZER_FLAGS}")
endforeach()
