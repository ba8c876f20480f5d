# The Linux program: the portable core over the X11 backend (Xlib, the Shape
# extension, ALSA). Included by the top-level CMakeLists.txt on non-Windows hosts.
file(GLOB X11_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/*.cpp
     ${PROJECT_SOURCE_DIR}/platform/posix/*.cpp)
add_library(purrlix_x11 STATIC ${X11_SOURCES})
target_include_directories(purrlix_x11 PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(purrlix ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_include_directories(purrlix PRIVATE ${PROJECT_SOURCE_DIR})
# The core calls the backend and the backend the core's drawing: link as a group.
target_link_libraries(purrlix PRIVATE
  -Wl,--start-group purrlix_core purrlix_x11 purrlix_assets -Wl,--end-group)
# Xlib, Xext, XInput, RandR, Xinerama, the screen saver's (Xss), xcb and its Shape are the
# system's shared libraries, so their security fixes reach the program with the system's
# updates. ALSA is opened at the first meow.
target_link_libraries(purrlix PRIVATE X11 X11-xcb Xext Xi Xrandr Xinerama Xss xcb xcb-shape pthread dl)

# For tests/e2e/x11_wait.sh: the kit's wait against a real X server, with
# another program's input made through XTEST.
add_executable(x11_wait_probe ${PROJECT_SOURCE_DIR}/tests/e2e/x11_wait_probe.cpp)
target_include_directories(x11_wait_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(x11_wait_probe PRIVATE
  -Wl,--start-group purrlix_core purrlix_x11 purrlix_assets -Wl,--end-group
  X11 X11-xcb Xext Xi Xtst Xrandr Xinerama Xss xcb xcb-shape pthread dl)

# ---- cmake --install: the program, its menu entry, icons, manual page and page ----
include(GNUInstallDirs)
# WEBSITE finds the installed page from the program's own folder at run time,
# so the installation can be moved as a whole (DESTDIR, another prefix).
file(RELATIVE_PATH doc_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DOCDIR})
target_compile_definitions(purrlix_x11 PRIVATE PURRLIX_DOC_FROM_BIN="${doc_from_bin}")

install(TARGETS purrlix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/purrlix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets)
# The icon theme's sizes, each drawn for its size by tools/make_icon.
foreach(size 16 32 48 64 128 256)
  set(icon ${PROJECT_SOURCE_DIR}/assets/icon/purrlix-${size}.png)
  if(size EQUAL 256)
    set(icon ${PROJECT_SOURCE_DIR}/assets/icon/purrlix.png)
  endif()
  if(EXISTS ${icon})
    install(FILES ${icon} RENAME purrlix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/purrlix.6.in ${CMAKE_BINARY_DIR}/purrlix.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/purrlix.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/purrlix.html DESTINATION ${CMAKE_INSTALL_DOCDIR})
