# Installing npp-mnemo, and its Debian package through CPack: the program, its MP4 module and
# its three files, the desktop entry and its icons, the manual page, the AppStream metadata and
# the documents.

# The icons, made from the atom emblem of the menu picture.
add_executable(mkicon tools/mkicon.cpp)
target_include_directories(mkicon PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(mkicon PRIVATE PNG::PNG)
set(ICON_SIZES 48 128 256)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ICONS)
foreach(size IN LISTS ICON_SIZES)
  set(icon ${ICON_DIR}/${size}x${size}/apps/npp-mnemo.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}/${size}x${size}/apps
    COMMAND mkicon ${RUN_DIR}/58.bmp ${size} ${icon}
    DEPENDS mkicon ${RUN_DIR}/58.bmp
    COMMENT "Making the ${size} x ${size} icon")
  list(APPEND ICONS ${icon})
endforeach()

# The manual page, with the version filled in, and the changelog (the one of a native Debian
# package: changelog.gz): compressed as Debian wants them, at the most, with no name or time
# stamp in the header.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package-files)
configure_file(docs/npp-mnemo.1.in ${PACKAGE_DIR}/npp-mnemo.1 @ONLY)
configure_file(packaging/changelog ${PACKAGE_DIR}/changelog COPYONLY)
add_custom_command(OUTPUT ${PACKAGE_DIR}/npp-mnemo.1.gz ${PACKAGE_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nkf ${PACKAGE_DIR}/npp-mnemo.1 ${PACKAGE_DIR}/changelog
  DEPENDS ${PACKAGE_DIR}/npp-mnemo.1 ${PACKAGE_DIR}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(install_files ALL
  DEPENDS ${ICONS} ${PACKAGE_DIR}/npp-mnemo.1.gz ${PACKAGE_DIR}/changelog.gz)

install(TARGETS npp-mnemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The MP4 module, beside the program's libraries, where the program looks for it from its own
# place (platform/CMakeLists.txt); a shared object that nothing links, so not executable.
install(TARGETS mp4_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/npp-mnemo
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${RUN_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/npp-mnemo)
install(FILES packaging/npp-mnemo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS ICON_SIZES)
  install(FILES ${ICON_DIR}/${size}x${size}/apps/npp-mnemo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PACKAGE_DIR}/npp-mnemo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/npp-mnemo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES README.md docs/differences.md packaging/copyright ${PACKAGE_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures the README shows, where its links find them.
install(FILES docs/menu.png docs/flow.gif DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME npp-mnemo)
set(CPACK_PACKAGE_VENDOR "npp-mnemo maintainers")
set(CPACK_PACKAGE_CONTACT "npp-mnemo maintainers <maintainers@users.noreply.c-seed-52afc979.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "mnemonic diagram of a nuclear power plant, ported from DOS")
# The extended description, wrapped for an 80-column terminal as Debian wants it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A faithful port of a DOS course-work program that shows the mnemonic diagram"
  "of a nuclear power plant with a water-cooled reactor, animates the flows of"
  "the working media along its pipes, and explains the diagram's numbered"
  "elements."
  ""
  "Its screens are in Ukrainian, and it looks and behaves as it did on a VGA PC:"
  "a title page in text mode, a graphics menu, the diagram with its moving"
  "dashes, and the legend page. It runs in a window, in a text terminal, or"
  "headless with scripted keys that save its screens as pictures, and can"
  "record the run as an animated GIF or an MP4 video.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends names what the program needs to run and show itself; FFmpeg's libraries, which only
# the MP4 module needs, are a Recommends (docs/packaging.md): cmake/package_depends.cmake finds
# both with dpkg-shlibdeps when cpack runs, from the files as built.
file(GENERATE OUTPUT ${PACKAGE_DIR}/package_config.cmake CONTENT
"set(NPP_DEPENDS_FROM \"$<TARGET_FILE:npp-mnemo>\")
set(NPP_RECOMMENDS_FROM \"$<TARGET_FILE:mp4_module>\")
set(NPP_SHLIBDEPS_DIR \"${PACKAGE_DIR}/shlibdeps\")
include(\"${CMAKE_SOURCE_DIR}/cmake/package_depends.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${PACKAGE_DIR}/package_config.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
