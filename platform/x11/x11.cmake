# The Linux program: the portable core over the X11 backend (Xlib, the Shape
# extension, ALSA). Included by the top-level CMakeLists.txt on non-Windows hosts.
file(GLOB X11_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/*.cpp)
add_library(purrlix_x11 STATIC ${X11_SOURCES})
target_include_directories(purrlix_x11 PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(purrlix ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_include_directories(purrlix PRIVATE ${PROJECT_SOURCE_DIR})
# The core calls the backend and the backend the core's drawing: link as a group.
target_link_libraries(purrlix PRIVATE
  -Wl,--start-group purrlix_core purrlix_x11 purrlix_assets -Wl,--end-group)
# Xlib, Xext, XInput and xcb are the system's shared libraries, so their
# security fixes reach the program with the system's updates. ALSA is opened at
# the first meow.
target_link_libraries(purrlix PRIVATE X11 X11-xcb Xext Xi xcb pthread dl)

# ---- cmake --install: the program, its desktop entry and its icon ----
include(GNUInstallDirs)
install(TARGETS purrlix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/purrlix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(PURRLIX_ICON ${PROJECT_SOURCE_DIR}/assets/icon/purrlix.png)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets)
if(EXISTS ${PURRLIX_ICON})
  # The icon theme's folder is named for the picture's size: read it from the PNG header.
  file(READ ${PURRLIX_ICON} icon_width HEX OFFSET 16 LIMIT 4)
  math(EXPR icon_size "0x${icon_width}")
  install(FILES ${PURRLIX_ICON}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_size}x${icon_size}/apps)
endif()
