# Desktop integration: the build settings the application reads, the layout a
# Linux desktop expects (program, launcher entry, icons) and the Debian package.
#
#   cmake --install build --prefix /opt/torvel     # into any prefix (after building torvel)
#   cmake --build build --target deb               # builds torvel, then build/torvel_<version>_<arch>.deb
include(GNUInstallDirs)

# Installing needs only the program, not the tests and tools of the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

# A build that was never installed finds its icon in the source tree.
set_property(SOURCE host/platform/linux/app_icon.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "TORVEL_SOURCE_ICON_DIR=\"${CMAKE_SOURCE_DIR}/packaging/icons\"")

install(TARGETS torvel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS torvel-web-process LIBRARY DESTINATION "${TORVEL_WEB_PROCESS_INSTALL_DIR}")
install(DIRECTORY packaging/icons/hicolor DESTINATION "${CMAKE_INSTALL_DATADIR}/icons"
  FILES_MATCHING PATTERN "torvel.png" PATTERN "torvel.svg")

# The launcher entry and the session bus's activation file name the program
# by its installed path, which is only known once the prefix is (`cmake
# --install --prefix` may change it), so they are written at install time. The
# entry is named after the application's id (its name on the session bus), so
# launchers send its actions to the running TORVEL over the bus, and start it
# through the activation file when it is not running.
install(CODE "
  set(TORVEL_INSTALLED_EXECUTABLE \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/torvel\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/com.torvel.app.desktop.in\" \"${CMAKE_BINARY_DIR}/packaging/com.torvel.app.desktop\" @ONLY)
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/com.torvel.app.service.in\" \"${CMAKE_BINARY_DIR}/packaging/com.torvel.app.service\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"${CMAKE_BINARY_DIR}/packaging/com.torvel.app.desktop\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services\"
       TYPE FILE FILES \"${CMAKE_BINARY_DIR}/packaging/com.torvel.app.service\")
")
# Software centres list the program from its AppStream metadata.
configure_file(packaging/com.torvel.app.metainfo.xml "${CMAKE_BINARY_DIR}/packaging/com.torvel.app.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/com.torvel.app.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(TORVEL_PACKAGE_MAINTAINER "TORVEL maintainers <torvel@localhost>" CACHE STRING "The Debian package's Maintainer field")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvel)
set(CPACK_PACKAGE_VENDOR "Zento Brix")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop overlay: clock, media, notifications, focus timers and tasks in a pill")
set(CPACK_PACKAGE_DESCRIPTION "TORVEL hangs a small pill at the top of the primary monitor that shows the time and
live state, and expands into a panel with a focus timer, media controls, notifications, system controls,
an AI assistant and tasks, notes and an agenda.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The shared libraries the program links decide the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# gapplication (libglib2.0-bin) carries the desktop entry's actions where a
# launcher runs their command lines instead of calling the bus itself.
# libcurl4 is opened at run time, on the first web request, so the linked
# libraries do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-bin, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)

add_custom_target(deb
  COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${CMAKE_BINARY_DIR}/CPackConfig.cmake"
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  COMMENT "Packaging TORVEL as a Debian package"
  VERBATIM)
add_dependencies(deb torvel)
