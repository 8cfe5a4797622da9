# Cross build for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu:
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake
# The programs and the tests run here through qemu-user (Debian's qemu-user),
# which ctest and the process tests put before each program of the build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(kit_target aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${kit_target}-gcc)
set(CMAKE_CXX_COMPILER ${kit_target}-g++)

# Headers, libraries and CMake packages of the target only; programs (the
# emulator, gzip) of this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${kit_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program of the build, the tests included, is linked statically, so
# that qemu-user needs no -L prefix for the target's loader: with one, qemu
# looks up each absolute path under the prefix first, and "/" itself names
# the prefix, which would mislead every walk of a path from the root.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
find_program(KIT_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(KIT_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KIT_QEMU_AARCH64})
endif()
