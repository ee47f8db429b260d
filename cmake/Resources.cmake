# Embedded resources. Two tables, each looked up by identifier with getNamedResource (a file
# "factory.json" is the entry "factory_json"):
#   BinaryData      the typefaces, the panel pictures, the icons and the factory presets, in the
#                   order written below (the order is part of the table: the icon look-up walks
#                   originalFilenames), so the list is spelled out rather than globbed;
#   OstNoticesData  the licence notices alone, read only when the notices overlay opens.
#
# The typefaces and icons come from the npm packages that scripts/setup.sh installs under
# third_party/; the pictures are committed under resources/pictures (tools/art remakes them).

set(TWV_NPM_MODULES ${PROJECT_SOURCE_DIR}/third_party/node_modules)
set(TWV_DM_SANS_DIR ${TWV_NPM_MODULES}/@expo-google-fonts/dm-sans)
set(TWV_PHOSPHOR_BOLD_DIR ${TWV_NPM_MODULES}/@phosphor-icons/core/assets/bold)
set(TWV_PICTURES_DIR ${PROJECT_SOURCE_DIR}/resources/pictures)

# Icons by file name, in table order.
set(TWV_ICON_NAMES
    arrow-line-down arrow-line-up arrow-u-up-left arrow-u-up-right arrows-in-line-vertical
    arrows-out-line-horizontal caret-down caret-left caret-right caret-up cassette-tape door-open
    flame floppy-disk gear-six grid-four heartbeat intersect lightning list phone play prohibit
    pulse question radio repeat snowflake sparkle spiral text-strikethrough trend-down users-three
    vinyl-record wall wave-sine waves)

# Mode-art pictures by name, in table order; each at 1x, then 2x.
set(TWV_MODE_ART_NAMES
    bitcrusher buffer chorus compressor deesser delay delayengine distortion exciter fade flanger
    gate hipass limiter lofi lopass phaser pump reverb reverbengine saturation spread tapesim
    telephone tremolo vibrato vinyl)

set(TWV_OVERLAY_NAMES
    bufLevel rackSlot_input rackSlot_m0 rackSlot_m1 rackSlot_m2 rackSlot_m3 rackSlot_mix
    rackSlot_output rdlyLevel rvbLevel)

set(TWV_NPM_INPUTS
    ${TWV_DM_SANS_DIR}/700Bold/DMSans_700Bold.ttf
    ${TWV_DM_SANS_DIR}/400Regular/DMSans_400Regular.ttf
    ${TWV_DM_SANS_DIR}/LICENSE_FONT
    ${PROJECT_SOURCE_DIR}/third_party/node_modules/@phosphor-icons/core/LICENSE)
foreach(icon ${TWV_ICON_NAMES})
    list(APPEND TWV_NPM_INPUTS ${TWV_PHOSPHOR_BOLD_DIR}/${icon}-bold.svg)
endforeach()
foreach(input ${TWV_NPM_INPUTS})
    if(NOT EXISTS ${input})
        message(FATAL_ERROR "Typefaces and icons are missing: run scripts/setup.sh")
    endif()
endforeach()

# The table names a resource after its file, so the typefaces take the product's file names.
set(TWV_FONT_DIR ${PROJECT_BINARY_DIR}/resources)
configure_file(${TWV_DM_SANS_DIR}/700Bold/DMSans_700Bold.ttf ${TWV_FONT_DIR}/DMSans-Bold.ttf COPYONLY)
configure_file(${TWV_DM_SANS_DIR}/400Regular/DMSans_400Regular.ttf ${TWV_FONT_DIR}/DMSans-Regular.ttf COPYONLY)

set(TWV_RESOURCE_FILES
    ${TWV_FONT_DIR}/DMSans-Bold.ttf
    ${TWV_FONT_DIR}/DMSans-Regular.ttf
    ${TWV_PICTURES_DIR}/TWV_bg.jpg)
foreach(name ${TWV_OVERLAY_NAMES})
    list(APPEND TWV_RESOURCE_FILES ${TWV_PICTURES_DIR}/TWV_ov_${name}.png)
endforeach()
foreach(icon ${TWV_ICON_NAMES})
    list(APPEND TWV_RESOURCE_FILES ${TWV_PHOSPHOR_BOLD_DIR}/${icon}-bold.svg)
endforeach()
list(APPEND TWV_RESOURCE_FILES ${PROJECT_SOURCE_DIR}/resources/factory.json)
foreach(name ${TWV_MODE_ART_NAMES})
    list(APPEND TWV_RESOURCE_FILES
        ${TWV_PICTURES_DIR}/ma_${name}_1x.jpg
        ${TWV_PICTURES_DIR}/ma_${name}_2x.jpg)
endforeach()

set(TWV_NOTICES_FILE ${PROJECT_SOURCE_DIR}/resources/THIRD-PARTY-NOTICES.txt)

# juce_add_binary_data regenerates its table only when its file list changes; these also make
# it follow the files' contents.
function(twv_add_resource_table target namespace header)
    juce_add_binary_data(${target} NAMESPACE ${namespace} HEADER_NAME ${header} SOURCES ${ARGN})
    add_custom_command(
        OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp
        APPEND DEPENDS ${ARGN})
    # The tables go into shared objects and must not export their symbols into a host.
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(TidewendVantel PRIVATE ${target})
    target_include_directories(TidewendVantel PUBLIC
        $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

twv_add_resource_table(TidewendVantelData BinaryData BinaryData.h ${TWV_RESOURCE_FILES})
twv_add_resource_table(OstNoticesTable OstNoticesData OstNoticesData.h ${TWV_NOTICES_FILE})
target_compile_definitions(TidewendVantel PUBLIC TWV_HAS_BINARY_DATA=1)
