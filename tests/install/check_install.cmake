# Installs the build tree into a fresh prefix and builds the consumer against it twice:
# through find_package(vektovra) and through pkg-config. Each consumer must run.
# Run as: cmake -DBUILD=<build dir> -DSRC=<tests/install> -DWORK=<scratch dir>
#              -DCC=<C compiler> -P check_install.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

file(GLOB_RECURSE so_links ${prefix}/*/libvektovra.so)
file(GLOB_RECURSE so_names ${prefix}/*/libvektovra.so.0)
if(NOT so_links OR NOT so_names OR NOT EXISTS ${prefix}/include/vek-tovra.h)
  message(FATAL_ERROR "the install lacks the library, its SONAME link or the header")
endif()
get_filename_component(libdir ${so_names} DIRECTORY)

# Through the CMake package.
run(${CMAKE_COMMAND} -S ${SRC} -B ${WORK}/cmake-consumer -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_C_COMPILER=${CC})
run(${CMAKE_COMMAND} --build ${WORK}/cmake-consumer)
run(${WORK}/cmake-consumer/consumer)

# Through pkg-config.
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE pc ${prefix}/*/vektovra.pc)
get_filename_component(pcdir ${pc} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pcdir})
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs vektovra
  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find vektovra")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CC} -std=c99 ${SRC}/consumer.c ${flags} -Wl,-rpath,${libdir} -o ${WORK}/pc-consumer)
run(${WORK}/pc-consumer)
message(STATUS "installed tree works through the CMake package and pkg-config")
