# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the posix
# threads variant, which has std::thread and a complete std::filesystem).
# The runtime is linked statically, so the programs need no DLL beside them;
# CTest runs them through Wine. scripts/test-windows uses it for GoogleTest
# and then for Velmoric with its Win32 window and tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORIC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORIC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORIC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORIC_MINGW_TRIPLE}-windres)

# Headers, libraries and CMake packages come from the target's tree only, so
# that nothing built for the Linux host is picked up by mistake.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORIC_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest runs the test programs through Wine when it is there.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(VELMORIC_WINE NAMES wine wine64)
  if(VELMORIC_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORIC_WINE})
  endif()
endif()
