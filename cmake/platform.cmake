# What this system offers beyond POSIX and ISO C++, found at configure time.
# Each finding is a cache entry named KIT_HAVE_*; setting one OFF on the
# command line (-DKIT_HAVE_QUICK_EXIT=OFF) skips its test and builds the
# fallback, which is how CI builds every fallback on Linux.
include(CheckSymbolExists)
include(CheckCXXSourceCompiles)

# A hint that the machine memory may have huge pages (Linux); without it the
# memory is used as the system maps it.
check_symbol_exists(MADV_HUGEPAGE sys/mman.h KIT_HAVE_MADV_HUGEPAGE)
# A hint that input files are read front to back (absent on macOS).
check_symbol_exists(POSIX_FADV_SEQUENTIAL fcntl.h KIT_HAVE_POSIX_FADVISE)
# A pipe closed on exec in one call (not on macOS); without it taskcheck and
# base's child processes set the flag after pipe.
set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
check_symbol_exists(pipe2 unistd.h KIT_HAVE_PIPE2)
# Closing every descriptor of a range in one call (Linux, FreeBSD); without
# it a child closes the descriptors it must not keep one by one.
check_symbol_exists(close_range unistd.h KIT_HAVE_CLOSE_RANGE)
unset(CMAKE_REQUIRED_DEFINITIONS)
# A descriptor that becomes readable when a child ends (Linux 5.3): a child
# with a timeout is waited for without polling its state. Without it, or
# where the kernel refuses the call, the state is looked at in growing steps.
check_symbol_exists(SYS_pidfd_open sys/syscall.h KIT_HAVE_PIDFD_OPEN)
# std::quick_exit and std::at_quick_exit (missing from some C libraries, such
# as older macOS ones); without them base/quick_exit.cpp keeps the routines.
check_cxx_source_compiles("#include <cstdlib>
void routine() {}
int main() { std::at_quick_exit(routine); std::quick_exit(0); }" KIT_HAVE_QUICK_EXIT)
# std::bit_cast (missing from libc++ before version 14, as emscripten's);
# without it bytes/byte_scan.h copies the bits.
check_cxx_source_compiles("#include <bit>
int main() { return std::bit_cast<int>(1.0f) == 0; }" KIT_HAVE_BIT_CAST)
# Labels as values (GCC and Clang): what the fast step loop dispatches with.
check_cxx_source_compiles("int main() { static void* const next[] = {&&done}; goto* next[0]; done: return 0; }"
                          KIT_HAVE_LABELS_AS_VALUES)

# The fast step loop as threaded code where the compiler can, else the
# portable loop (machine/fast_loop.cpp), built from the same handlers.
if(KIT_THREADED_LOOP AND KIT_HAVE_LABELS_AS_VALUES)
  set(KIT_HAVE_THREADED_LOOP ON)
  message(STATUS "Step loop: threaded code")
else()
  set(KIT_HAVE_THREADED_LOOP OFF)
  if(KIT_THREADED_LOOP)
    message(STATUS "Step loop: the portable loop, as ${CMAKE_CXX_COMPILER_ID} has no labels as values")
  else()
    message(STATUS "Step loop: the portable loop (KIT_THREADED_LOOP=OFF)")
  endif()
endif()

foreach(finding IN ITEMS MADV_HUGEPAGE POSIX_FADVISE PIPE2 PIDFD_OPEN CLOSE_RANGE QUICK_EXIT BIT_CAST)
  if(KIT_HAVE_${finding})
    message(STATUS "Platform: ${finding} used")
  else()
    message(STATUS "Platform: ${finding} missing or turned off; the fallback is built")
  endif()
endforeach()

# Gives `target` a finding as KIT_HAVE_<finding>, 1 or 0, for the preprocessor;
# PRIVATE unless a scope follows (PUBLIC for a finding that a header reads).
function(kit_define_finding target finding)
  set(scope PRIVATE)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  if(KIT_HAVE_${finding})
    target_compile_definitions(${target} ${scope} KIT_HAVE_${finding}=1)
  else()
    target_compile_definitions(${target} ${scope} KIT_HAVE_${finding}=0)
  endif()
endfunction()
