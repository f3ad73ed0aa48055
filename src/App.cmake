# The application: everything at the top of src/ but main.cpp is the library dabswell_app
# (so tests can drive the shell), main.cpp makes the Dabswell executable.
file(GLOB DABSWELL_APP_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
list(REMOVE_ITEM DABSWELL_APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
add_library(dabswell_app STATIC ${DABSWELL_APP_SOURCES})
target_include_directories(dabswell_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dabswell_app PUBLIC dabswell_views dabswell_x11
    Qt6::Widgets Qt6::Network)
target_compile_options(dabswell_app PRIVATE ${DABSWELL_WARNINGS})

add_executable(Dabswell ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(Dabswell PRIVATE dabswell_app)
target_compile_options(Dabswell PRIVATE ${DABSWELL_WARNINGS})
# The executable's folder is the install folder: the library is looked for next to it.
set_target_properties(Dabswell PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app
    BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")

# Info.json: identifier, display name, version and the update feed entry. The feed stays the
# template placeholder (no updates offered) unless DABSWELL_UPDATE_FEED_URL is given.
set(DABSWELL_UPDATE_FEED_URL "https://YOUR-DOMAIN/dabswell/feed.json"
    CACHE STRING "https address of the update feed written into Info.json")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Info.json.in ${CMAKE_BINARY_DIR}/app/Info.json @ONLY)

if(TARGET MultitouchSupport)
    add_dependencies(Dabswell MultitouchSupport)
    add_custom_command(TARGET Dabswell POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
            $<TARGET_FILE:MultitouchSupport> ${CMAKE_BINARY_DIR}/app/
        VERBATIM)
endif()
