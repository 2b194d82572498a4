# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads: std::thread and std::mutex).
# Programs built here run under Wine when it is installed (the core tests do so in scripts/test.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
# KES_WINDOWS_PREFIX: the folder that scripts/windows.sh builds zlib, libpng, expat and wxWidgets into.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${KES_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KES_WINDOWS_PREFIX)
find_program(KES_WINE NAMES wine wine64)
if(KES_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KES_WINE})
endif()
# Linked statically (the C++ runtime, winpthreads): a program runs without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# gcc takes a COMDAT function (a template's code, kept once by the linker) as the one it compiled itself and
# keeps values in registers that the copy kept may change across the call (-fipa-ra): seen as a crash in the
# engine's book choice, where the divisor of a random number lost its register across the random generator.
set(CMAKE_C_FLAGS_INIT "-fno-ipa-ra")
set(CMAKE_CXX_FLAGS_INIT "-fno-ipa-ra")
