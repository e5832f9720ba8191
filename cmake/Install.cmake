# What `cmake --install` puts under the prefix for a host that loads the
# add-on: the image and the platform library side by side in the library
# directory (the image finds the library through its $ORIGIN run path), the
# headers a host needs to implement TavTerminalInterface and drive
# TavEmulatorInterface under include/tav/, and a pkg-config file. All of it
# is the component "addon", which can be installed on its own
# (`cmake --install <build> --component addon`).
include(GNUInstallDirs)

install(TARGETS TavVT200 TavXTerm TavPlatform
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
