# Read by cpack (CPACK_PROJECT_CONFIG_FILE): the Debian package's Depends and Recommends from
# dpkg-shlibdeps, the program's libraries the one, the MP4 module's the other. CPack's own
# SHLIBDEPS would put every library of every file in the package into Depends, FFmpeg's among
# them, which only an MP4 needs. Given by the file that includes this one:
#   NPP_DEPENDS_FROM     the executable
#   NPP_RECOMMENDS_FROM  the MP4 module
#   NPP_SHLIBDEPS_DIR    a directory of its own to run dpkg-shlibdeps in
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
if(NOT SHLIBDEPS_EXECUTABLE)
  message(WARNING "dpkg-shlibdeps not found: the package names no libraries it needs")
  return()
endif()
# dpkg-shlibdeps runs where a source package would be: it wants debian/control there.
file(REMOVE_RECURSE "${NPP_SHLIBDEPS_DIR}")
file(WRITE "${NPP_SHLIBDEPS_DIR}/debian/control" "")
# A library that both need stays in Depends alone: dpkg-shlibdeps keeps each in the strongest
# field that names it.
execute_process(
  COMMAND ${SHLIBDEPS_EXECUTABLE} --ignore-missing-info -O
    -dDepends "${NPP_DEPENDS_FROM}" -dRecommends "${NPP_RECOMMENDS_FROM}"
  WORKING_DIRECTORY "${NPP_SHLIBDEPS_DIR}"
  OUTPUT_VARIABLE found ERROR_VARIABLE warnings RESULT_VARIABLE status)
file(REMOVE_RECURSE "${NPP_SHLIBDEPS_DIR}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${warnings}")
endif()
foreach(field Depends Recommends)
  string(REGEX MATCH "shlibs:${field}=([^\n]*)" line "${found}")
  string(TOUPPER "${field}" name)
  set(CPACK_DEBIAN_PACKAGE_${name} "${CMAKE_MATCH_1}")
endforeach()
