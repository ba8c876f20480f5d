# win32.cmake - the Windows program: build/windows/purrlix.exe, a GUI program with
# the Win32 backend, its resources, version information and manifest. Included by
# the root CMakeLists.txt when building for Windows (MinGW-w64 or Visual Studio).
enable_language(RC)

set(WIN32_DIR ${PROJECT_SOURCE_DIR}/platform/win32)
set(PURRLIX_ICON ${PROJECT_SOURCE_DIR}/assets/icon/purrlix.ico)

# The resource script lists only the asset files that exist at configure time,
# so the program builds while the art, the meow or the icon are still missing
# (a missing one is then simply not found at run time). The root file already
# configures again when something appears in assets/; watch the icon folder too.
if(EXISTS ${PROJECT_SOURCE_DIR}/assets/icon)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/icon)
endif()
set(RESOURCE_LINES "")
set(resource_files "")
foreach(entry "100|RCDATA|${ASSET_CAT}" "101|WAVE|${ASSET_MEOW}" "102|RCDATA|${ASSET_FOOD}" "1|ICON|${PURRLIX_ICON}")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 id)
  list(GET parts 1 type)
  list(GET parts 2 file)
  if(EXISTS ${file})
    string(APPEND RESOURCE_LINES "${id} ${type} \"${file}\"\n")
    list(APPEND resource_files ${file})
  else()
    message(STATUS "purrlix.exe: ${file} not there yet, resource ${id} left out")
  endif()
endforeach()
# The manifest names the program's version, which is the project's.
set(MANIFEST_FILE ${CMAKE_BINARY_DIR}/generated/purrlix.manifest)
configure_file(${WIN32_DIR}/purrlix.manifest.in ${MANIFEST_FILE} @ONLY)
set(PURRLIX_RC ${CMAKE_BINARY_DIR}/generated/purrlix.rc)
configure_file(${WIN32_DIR}/purrlix.rc.in ${PURRLIX_RC} @ONLY)
# windres has no dependency scanning: name the files the script pulls in.
set_source_files_properties(${PURRLIX_RC} PROPERTIES OBJECT_DEPENDS "${resource_files};${MANIFEST_FILE}")

file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS ${WIN32_DIR}/*.cpp)
add_library(purrlix_win32 STATIC ${WIN32_SOURCES})
target_include_directories(purrlix_win32 PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(purrlix_win32 PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# WIN32: the GUI subsystem (-mwindows / /SUBSYSTEM:WINDOWS), no console window.
add_executable(purrlix WIN32 ${PROJECT_SOURCE_DIR}/app/main.cpp ${PURRLIX_RC})
target_include_directories(purrlix PRIVATE ${PROJECT_SOURCE_DIR})
# advapi32: the registry, for "Start with Windows".
set(WIN32_SYSTEM_LIBRARIES user32 gdi32 advapi32 uuid)

if(MSVC)
  # The manifest comes from the resource script; the static run-time library
  # lets the program run on a bare Windows.
  target_link_options(purrlix PRIVATE /MANIFEST:NO)
  set_property(TARGET purrlix purrlix_core purrlix_win32 PROPERTY
    MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  target_link_libraries(purrlix PRIVATE purrlix_core purrlix_win32 ${WIN32_SYSTEM_LIBRARIES})
else()
  # Small: every procedure and table in its own section, unused ones dropped.
  foreach(t purrlix purrlix_core purrlix_win32)
    target_compile_options(${t} PRIVATE -ffunction-sections -fdata-sections)
  endforeach()
  # Static and stripped: nothing to install beside the one file.
  target_link_options(purrlix PRIVATE -static -static-libgcc -static-libstdc++ -s -Wl,--gc-sections)
  # Sections on page boundaries in the file as in memory: Wine then maps the
  # program from the file and reads in only the pages used (the meow stays on
  # disk until it plays), where with 512-byte alignment it copies the whole
  # image into private memory.
  target_link_options(purrlix PRIVATE -Wl,--file-alignment,4096)
  # The core calls the backend and the backend the core's drawing: link as a group.
  target_link_libraries(purrlix PRIVATE
    -Wl,--start-group purrlix_core purrlix_win32 -Wl,--end-group ${WIN32_SYSTEM_LIBRARIES})
endif()
