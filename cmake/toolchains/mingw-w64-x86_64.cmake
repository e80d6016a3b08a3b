# Builds for 64-bit Windows on Debian with mingw-w64's GCC (the POSIX threads flavour, whose C++
# runtime has std::thread and std::mutex), and runs what it builds under wine:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DCMAKE_FIND_ROOT_PATH="QT_FOR_WINDOWS;GOOGLETEST_FOR_WINDOWS"
# (scripts/windows.sh builds those two and passes them). The C and C++ runtimes are linked in,
# so a program needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kevo_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kevo_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kevo_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${kevo_mingw_triplet}-windres)

# Libraries, headers and packages for Windows come from the mingw-w64 system folder and from the
# roots already named in CMAKE_FIND_ROOT_PATH, never from the Linux system; programs found are
# this machine's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${kevo_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Test programs run under wine, unless the build names another way (such as a wrapper of wine).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
