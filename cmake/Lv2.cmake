# The LV2 binary's own entry points and the fix-ups of its generated description.
if(NOT TARGET TidewendVantel_LV2)
    return()
endif()

# JUCE's LV2 wrapper stays as it is, with its two entry points renamed; lv2wrapper/ exports the real
# ones around them (an audio port the host leaves unconnected gets a buffer of our own).
set_source_files_properties(
    ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
    TARGET_DIRECTORY TidewendVantel_LV2
    PROPERTIES COMPILE_DEFINITIONS
        "lv2_descriptor=twv_juce_lv2_descriptor;lv2ui_descriptor=twv_juce_lv2ui_descriptor")
file(GLOB TWV_LV2_WRAPPER_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/lv2wrapper/*.cpp ${PROJECT_SOURCE_DIR}/lv2wrapper/*.h)
target_sources(TidewendVantel_LV2 PRIVATE ${TWV_LV2_WRAPPER_SOURCES})
set_source_files_properties(${TWV_LV2_WRAPPER_SOURCES} PROPERTIES COMPILE_OPTIONS "${TWV_WARNING_FLAGS}")

# JUCE's turtle writer puts the scale points of a choice with more than two entries at 0, 0.5, 1
# while the parameter's range is 0..N-1. After JUCE's helper has written dsp.ttl (its step was
# added first, so it runs first), put each point at the value the plug-in applies for its label.
add_executable(twv_lv2_scale_points ${PROJECT_SOURCE_DIR}/tools/lv2/ScalePoints.cpp)
target_compile_options(twv_lv2_scale_points PRIVATE ${TWV_WARNING_FLAGS})
add_custom_command(TARGET TidewendVantel_LV2 POST_BUILD
    COMMAND twv_lv2_scale_points "$<TARGET_FILE_DIR:TidewendVantel_LV2>/dsp.ttl"
    VERBATIM)
