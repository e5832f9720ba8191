# What `cmake --install` puts under the prefix for a host that loads the
# add-on: the image and the platform library side by side in the library
# directory (the image finds the library through its $ORIGIN run path), the
# headers a host needs to implement TavTerminalInterface and drive
# TavEmulatorInterface under include/tav/, and a pkg-config file. All of it
# is the component "addon", which can be installed on its own
# (`cmake --install <build> --component addon`).
include(GNUInstallDirs)

install(TARGETS TavVT200 TavXTerm TavPlatform EXPORT TavVT200Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT addon)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tav/platform COMPONENT addon
  FILES_MATCHING PATTERN "*.h")
install(FILES
  ${PROJECT_SOURCE_DIR}/framework/TavTerminalInterface.h
  ${PROJECT_SOURCE_DIR}/framework/TavEmulatorInterface.h
  ${PROJECT_SOURCE_DIR}/framework/TavTerminalExtension.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tav/framework COMPONENT addon)

# The pkg-config file finds the prefix from its own place, so that the tree
# can be installed anywhere (`cmake --install --prefix ...`) and moved.
file(RELATIVE_PATH TAV_PC_PREFIX_FROM_PCDIR
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TAV_PC_PREFIX_FROM_PCDIR "${TAV_PC_PREFIX_FROM_PCDIR}")
configure_file(${PROJECT_SOURCE_DIR}/vt200/tavvt200.pc.in ${PROJECT_BINARY_DIR}/tavvt200.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tavvt200.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT addon)

# The CMake package: the platform library and the two images as imported
# targets, and the headers' and images' paths (cmake/TavVT200Config.cmake.in
# lists them). It too finds the prefix from its own place.
include(CMakePackageConfigHelpers)
set_target_properties(TavPlatform PROPERTIES EXPORT_NAME Platform)
set_target_properties(TavVT200 PROPERTIES EXPORT_NAME VT200Image)
set_target_properties(TavXTerm PROPERTIES EXPORT_NAME XTermImage)
set(TAV_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TavVT200)
set(TAV_VT200_IMAGE_NAME ${CMAKE_SHARED_LIBRARY_PREFIX}TavVT200${CMAKE_SHARED_LIBRARY_SUFFIX})
set(TAV_XTERM_IMAGE_NAME ${CMAKE_SHARED_LIBRARY_PREFIX}TavXTerm${CMAKE_SHARED_LIBRARY_SUFFIX})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TavVT200Config.cmake.in
  ${PROJECT_BINARY_DIR}/TavVT200Config.cmake
  INSTALL_DESTINATION ${TAV_CMAKE_PACKAGE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TavVT200ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(EXPORT TavVT200Targets NAMESPACE TavVT200:: DESTINATION ${TAV_CMAKE_PACKAGE_DIR} COMPONENT addon)
install(FILES ${PROJECT_BINARY_DIR}/TavVT200Config.cmake ${PROJECT_BINARY_DIR}/TavVT200ConfigVersion.cmake
  DESTINATION ${TAV_CMAKE_PACKAGE_DIR} COMPONENT addon)
