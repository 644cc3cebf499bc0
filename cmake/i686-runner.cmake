# How the i686 build runs its test programs. Where this machine's kernel executes 32-bit
# programs they run natively; some x86-64 kernels are built without that support ("Exec
# format error"), and there every test program, the C hosts included, runs through the
# user-mode emulator qemu-i386 (Debian's qemu-user). CTest, add_test and
# gtest_discover_tests prefix each test command with CMAKE_CROSSCOMPILING_EMULATOR.
#
# VEK_I686_EMULATOR names an emulator to use whatever the machine can do (the environment
# variable of that name seeds it, so that a workflow preset can be steered from outside);
# empty means: probe once with a trivial 32-bit program and emulate only if it cannot run.
set(VEK_I686_EMULATOR "$ENV{VEK_I686_EMULATOR}" CACHE STRING
    "Program that runs the i686 test programs (empty: native where 32-bit programs run, else qemu-i386)")

if(NOT VEK_I686_EMULATOR)
  set(probe_src ${CMAKE_BINARY_DIR}/i686-probe/probe.c)
  file(WRITE ${probe_src} "int main(void) { return sizeof(void*) == 4 ? 0 : 1; }\n")
  try_run(probe_run probe_compiled ${CMAKE_BINARY_DIR}/i686-probe ${probe_src}
          COMPILE_DEFINITIONS -m32 LINK_OPTIONS -m32
          COMPILE_OUTPUT_VARIABLE probe_compile_output)
  if(NOT probe_compiled)
    message(FATAL_ERROR "a trivial -m32 program does not build (Debian: apt-get install g++-multilib):\n"
                        "${probe_compile_output}")
  endif()
  if(NOT probe_run STREQUAL "0")
    find_program(VEK_QEMU_I386 qemu-i386)
    if(NOT VEK_QEMU_I386)
      message(FATAL_ERROR "this machine cannot run 32-bit programs and qemu-i386 is missing "
                          "(Debian: apt-get install qemu-user); the i686 tests need one or the other")
    endif()
    set(VEK_I686_EMULATOR ${VEK_QEMU_I386} CACHE STRING "" FORCE)
  endif()
endif()

if(VEK_I686_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEK_I686_EMULATOR})
  message(STATUS "i686 tests run through ${VEK_I686_EMULATOR}")
else()
  message(STATUS "i686 tests run natively")
endif()
