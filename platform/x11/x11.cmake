# The Linux program: the portable core over the X11 backend (Xlib, the Shape
# extension, ALSA). Included by the top-level CMakeLists.txt on non-Windows hosts.
file(GLOB X11_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/*.cpp
     ${PROJECT_SOURCE_DIR}/platform/posix/*.cpp)
add_library(purrlix_x11 STATIC ${X11_SOURCES})
# What only a Wayland desktop's session runs is built small: a plain X11
# session maps the program's code whole, used or not.
file(GLOB X11_SESSION_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/session*.cpp
     ${PROJECT_SOURCE_DIR}/platform/x11/wayland_client.cpp)
set_source_files_properties(${X11_SESSION_SOURCES} PROPERTIES COMPILE_OPTIONS "-Os")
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

# ---- GNOME: the Shell extension that tells the program what Xwayland hides ----
# The GNOME Shell extension in both forms (build.sh): the Shell 43-44 one
# installed in place, the 45-and-later one as the bundle `gnome-extensions
# install` takes, for a user of a newer Shell to install for themselves.
set(gnome_src ${PROJECT_SOURCE_DIR}/packaging/gnome-shell)
set(gnome_out ${CMAKE_BINARY_DIR}/gnome-shell)
set(gnome_uuid purrlix@purrlix.github.io)
file(GLOB gnome_sources CONFIGURE_DEPENDS ${gnome_src}/build.sh ${gnome_src}/${gnome_uuid}/* ${gnome_src}/shell45/*)
add_custom_command(OUTPUT ${gnome_out}/${gnome_uuid}.shell45.zip
                   COMMAND sh ${gnome_src}/build.sh ${gnome_out}
                   DEPENDS ${gnome_sources} VERBATIM)
add_custom_target(gnome_shell_extension DEPENDS ${gnome_out}/${gnome_uuid}.shell45.zip)
add_dependencies(purrlix gnome_shell_extension)
install(DIRECTORY ${gnome_out}/shell43/${gnome_uuid} DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions)
install(FILES ${gnome_out}/${gnome_uuid}.shell45.zip DESTINATION ${CMAKE_INSTALL_DATADIR}/purrlix/gnome-shell)

# ---- KDE Plasma: the KWin script and KWin's fake input ----
# The script, found beside the program in the build folder and under the
# data folder once installed (both relative to the program's own folder).
configure_file(${PROJECT_SOURCE_DIR}/packaging/kwin/purrlix.js ${CMAKE_BINARY_DIR}/kwin/purrlix.js COPYONLY)
file(RELATIVE_PATH data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/purrlix)
target_compile_definitions(purrlix_x11 PRIVATE PURRLIX_DATA_FROM_BIN="${data_from_bin}")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kwin/purrlix.js DESTINATION ${CMAKE_INSTALL_DATADIR}/purrlix/kwin)
# The hidden entry through which KWin lets the installed program move the pointer.
set(PURRLIX_BIN ${CMAKE_INSTALL_FULL_BINDIR}/purrlix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/kwin/purrlix-kwin.desktop.in ${CMAKE_BINARY_DIR}/purrlix-kwin.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/purrlix-kwin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The fake input protocol's code, made by wayland-scanner; without either the
# program is built without moving the pointer under KWin.
find_program(WAYLAND_SCANNER wayland-scanner)
find_package(PlasmaWaylandProtocols QUIET)
if(WAYLAND_SCANNER AND PLASMA_WAYLAND_PROTOCOLS_DIR AND EXISTS ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml)
  set(fake_input_xml ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml)
  set(fake_input_dir ${CMAKE_BINARY_DIR}/generated/wayland)
  add_custom_command(
    OUTPUT ${fake_input_dir}/fake-input-client-protocol.h ${fake_input_dir}/fake-input-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fake_input_dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${fake_input_xml} ${fake_input_dir}/fake-input-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${fake_input_xml} ${fake_input_dir}/fake-input-protocol.c
    DEPENDS ${fake_input_xml})
  # Included by session_kwin_pointer.cpp, which is built as C++ with the rest.
  target_sources(purrlix_x11 PRIVATE ${fake_input_dir}/fake-input-client-protocol.h
                 ${fake_input_dir}/fake-input-protocol.c)
  set_source_files_properties(${fake_input_dir}/fake-input-protocol.c PROPERTIES HEADER_FILE_ONLY ON)
  target_include_directories(purrlix_x11 PRIVATE ${fake_input_dir})
  target_compile_definitions(purrlix_x11 PRIVATE PURRLIX_FAKE_INPUT=1)
endif()
