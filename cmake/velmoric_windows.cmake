# What every Win32 target of the project shares: the Unicode (W) functions
# of the Windows headers, without their min and max macros.
add_library(velmoric_win32_settings INTERFACE)
add_library(Velmoric::win32_settings ALIAS velmoric_win32_settings)
target_compile_definitions(velmoric_win32_settings INTERFACE UNICODE _UNICODE NOMINMAX)

# velmoric_unicode_entry(<target>)
# The program starts at wWinMain or wmain, with its command line in UTF-16.
function(velmoric_unicode_entry target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-municode>)
  target_link_options(${target} PRIVATE -municode)
  target_link_libraries(${target} PRIVATE Velmoric::win32_settings)
endfunction()

# velmoric_link_map(<target>)
# The linker's map, <target>.map beside the program, names every library that
# the program took code from; scripts/package-windows makes the notices of the
# compiler's parts in the packaged programs from it.
function(velmoric_link_map target)
  target_link_options(${target} PRIVATE "LINKER:-Map=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target}.map")
endfunction()

# velmoric_windows_program(<target> <sources...>)
# A Windows program of the native window: the wWinMain entry point, one
# static file with no DLL beside it, the program's resources (icon,
# manifest, version) and its link map.
function(velmoric_windows_program target)
  add_executable(${target} WIN32 ${ARGN})
  velmoric_unicode_entry(${target})
  velmoric_link_map(${target})
  target_link_libraries(${target} PRIVATE Velmoric::resources)
  velmoric_warnings(${target})
endfunction()
