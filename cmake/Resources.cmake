# Embedded resources: every file under resources/ becomes a named entry of BinaryData, looked up
# with BinaryData::getNamedResource (a file "factory.json" is the entry "factory_json").

file(GLOB_RECURSE TWV_RESOURCE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
list(FILTER TWV_RESOURCE_FILES EXCLUDE REGEX "/(README|\\.)[^/]*$")
if(TWV_RESOURCE_FILES)
    juce_add_binary_data(TidewendVantelData
        NAMESPACE BinaryData
        HEADER_NAME BinaryData.h
        SOURCES ${TWV_RESOURCE_FILES})
    # The table goes into shared objects and must not export its symbols into a host.
    set_target_properties(TidewendVantelData PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(TidewendVantel PRIVATE TidewendVantelData)
    target_include_directories(TidewendVantel PUBLIC
        $<TARGET_PROPERTY:TidewendVantelData,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(TidewendVantel PUBLIC TWV_HAS_BINARY_DATA=1)
endif()
