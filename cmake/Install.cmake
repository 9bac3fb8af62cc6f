# Installing the Linux program: on the PATH and as an XScreenSaver hack, with XScreenSaver's
# description of its options, the renderer, the manual pages, a menu entry for the settings
# dialog and the icon. CPack makes a Debian package of the same files (make deb).
include(GNUInstallDirs)

install(TARGETS orvane orvane-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# XScreenSaver runs its hacks from its own folder. A link rather than a second copy: the program
# looks for a settings file beside the file it runs from, and both names then share one.
set(hack_folder ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
file(RELATIVE_PATH hack_target /${hack_folder} /${CMAKE_INSTALL_BINDIR}/orvane)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ${hack_target} ${CMAKE_BINARY_DIR}/install/orvane SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/orvane DESTINATION ${hack_folder})

install(FILES resources/orvane.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES resources/orvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# MATE's screen saver and its Xfce fork list the savers of this folder (Categories=Screensaver)
# as the theme "screensavers-orvane", and run the chosen one with $XSCREENSAVER_WINDOW set, which
# -root draws into.
install(FILES resources/orvane-screensaver.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers
        RENAME orvane.desktop)
install(FILES resources/orvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, compressed as Debian keeps them (-n: no name or time stamp in the archive, so
# that a rebuild makes the same bytes).
foreach(page orvane.6 orvane-render.1)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/install/${page}.gz
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/resources/${page} > ${CMAKE_BINARY_DIR}/install/${page}.gz
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND manual_pages ${CMAKE_BINARY_DIR}/install/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/install/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})

# What Debian asks of every package's documentation: the copyright and licence, and the
# changelog (of this version, from the one in CMakeLists.txt), compressed.
configure_file(resources/debian/changelog.in ${CMAKE_BINARY_DIR}/install/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/install/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/install/changelog > ${CMAKE_BINARY_DIR}/install/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/install/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/install/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/install/changelog.gz resources/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver of moons lit by a wandering sun")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Coloured moons hang still at random places and depths, lit by a sun that
swings across the screen while it moves toward you and away, so that every
moon shows a phase that changes from frame to frame. Drawn on the CPU, one
worker thread per processor.

It runs as an XScreenSaver hack (pick Orvane in xscreensaver-settings), as a
saver of its own (orvane /s), on Wayland compositors from an idle daemon
(orvane -wayland), and has a settings dialog (orvane). The package
also holds orvane-render, which draws the same frames into image files.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane project <maintainers@orvane.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # orvane_VERSION_ARCH.deb
if(CMAKE_CROSSCOMPILING)
  # Debian's name for the processor that the programs are built for (arm64), not the build
  # machine's, which CPack would ask dpkg for.
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -q DEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
# The libraries that the programs link, found by dpkg-shlibdeps from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform only for the settings dialog on a Wayland compositor: a recommendation,
# so that the package still installs where only X11 runs (the saver on Wayland needs only
# libwayland-client, which the programs link and dpkg-shlibdeps finds).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver, qt6-wayland")
# Orvane in XScreenSaver's list of display modes: made at install from XScreenSaver's list
# (which belongs to XScreenSaver's package), remade when that list changes, removed with it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/resources/debian/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/debian/postrm
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
