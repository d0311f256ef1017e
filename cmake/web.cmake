# The page: the program on its platform with the web display, built by emscripten into one
# HTML file that holds the program, its runtime and the three files it reads. Those files are
# made by the native tools, in a native build of this same tree (for the tests it builds the
# native program too: the headless display's screens are what the page must show).
include(ExternalProject)
include(CTest)

set(NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
set(NATIVE_RUN_DIR ${NATIVE_DIR}/run)
set(DATA_FILES ${NATIVE_RUN_DIR}/vga.drv ${NATIVE_RUN_DIR}/191.bmp ${NATIVE_RUN_DIR}/58.bmp)
# The flows' stretches, made by the native tools as well.
set(GENERATED_DIR ${NATIVE_DIR}/generated)
set(FLOW_STRETCHES ${GENERATED_DIR}/flow_stretches.h)
find_program(NPP_NATIVE_CXX NAMES g++ c++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
if(BUILD_TESTING)
  set(native_data_only OFF)
else()
  set(native_data_only ON)
endif()
ExternalProject_Add(native
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${NATIVE_DIR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${NPP_NATIVE_CXX} -DCMAKE_BUILD_TYPE=Release
    -DNPP_DATA_ONLY=${native_data_only} $<$<NOT:$<BOOL:${native_data_only}>>:-DBUILD_TESTING=OFF>
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON # its own build knows whether the tools changed
  BUILD_BYPRODUCTS ${DATA_FILES} ${FLOW_STRETCHES})

# The same layers as the native build, as the page needs them: its display in place of the
# others.
add_subdirectory(platform)

# The program's files, as the host's build lists them. They are compiled into the page itself,
# not through the host's object library: the link takes them in their sorted order, the entry
# among them, and the page's bytes follow that order.
include(cmake/program_sources.cmake)
add_executable(npp-mnemo ${PROGRAM_SOURCES})
target_include_directories(npp-mnemo PRIVATE ${PROGRAM_INCLUDE_DIRS})
target_link_libraries(npp-mnemo PRIVATE platform)
# The page's shell: web/page.html with the English panel's part (web/english.html) in its place.
set(WEB_PAGE_SHELL ${CMAKE_BINARY_DIR}/page.html)
file(READ ${CMAKE_SOURCE_DIR}/web/english.html NPP_PAGE_ENGLISH)
configure_file(${CMAKE_SOURCE_DIR}/web/page.html ${WEB_PAGE_SHELL} @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/english.html)
target_link_options(npp-mnemo PRIVATE
  -sSINGLE_FILE -sMODULARIZE -sEXPORT_NAME=createNppMnemo -sENVIRONMENT=web
  -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sMINIFY_HTML=0
  "SHELL:--shell-file ${WEB_PAGE_SHELL}"
  "SHELL:--embed-file ${NATIVE_RUN_DIR}/vga.drv@/vga.drv"
  "SHELL:--embed-file ${NATIVE_RUN_DIR}/191.bmp@/191.bmp"
  "SHELL:--embed-file ${NATIVE_RUN_DIR}/58.bmp@/58.bmp")
set_target_properties(npp-mnemo PROPERTIES
  SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${WEB_PAGE_SHELL};${DATA_FILES}"
  # Emscripten's optimiser at link time finds its Node modules there.
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
add_dependencies(npp-mnemo native)

if(BUILD_TESTING)
  add_subdirectory(tests/web)
endif()
