# The program's own files, for both builds: the host's (CMakeLists.txt), which compiles them
# once into the objects its program, tests and benchmarks share, and the page's
# (cmake/web.cmake).
#   PROGRAM_SOURCES       every source of the program's folders, its entry among them, sorted
#   PROGRAM_MAIN          its entry, control/main.cpp
#   PROGRAM_INCLUDE_DIRS  its folders, whose headers it names alone
file(GLOB PROGRAM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/control/*.cpp ${CMAKE_SOURCE_DIR}/screens/*.cpp
  ${CMAKE_SOURCE_DIR}/picture/*.cpp ${CMAKE_SOURCE_DIR}/animation/*.cpp)
set(PROGRAM_MAIN ${CMAKE_SOURCE_DIR}/control/main.cpp)
set(PROGRAM_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/control ${CMAKE_SOURCE_DIR}/screens
  ${CMAKE_SOURCE_DIR}/picture ${CMAKE_SOURCE_DIR}/animation)
