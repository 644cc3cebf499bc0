# Installation: the shared library with its SONAME link, the public header, a pkg-config
# file and a CMake package config whose imported target is vektovra::vektovra.
include(CMakePackageConfigHelpers)

set_target_properties(vektovra PROPERTIES PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/vek-tovra.h)
install(TARGETS vektovra EXPORT vektovraTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)

set(VEK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vektovra)
install(EXPORT vektovraTargets NAMESPACE vektovra:: DESTINATION ${VEK_CMAKE_DIR}
  COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vektovraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vektovraConfig.cmake INSTALL_DESTINATION ${VEK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vektovraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vektovraConfig.cmake
  ${PROJECT_BINARY_DIR}/vektovraConfigVersion.cmake
  DESTINATION ${VEK_CMAKE_DIR} COMPONENT Development)

# pkg-config: the prefix is found from where the .pc file lies, so the tree can be
# installed to any prefix (cmake --install --prefix) or moved after installation.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(VEK_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(VEK_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH VEK_PC_UP "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" VEK_PC_UP "${VEK_PC_UP}")
  set(VEK_PC_PREFIX "\${pcfiledir}/${VEK_PC_UP}")
  set(VEK_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(VEK_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(VEK_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/vektovra.pc.in ${PROJECT_BINARY_DIR}/vektovra.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vektovra.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
