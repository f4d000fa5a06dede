# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every folder of the tree.

# The program's modules: shared libraries of its own that it loads at their
# first use (platform/programmodule.h), from lib/carnea of the build tree and
# from the installed lib/carnea, found from the program's bin folder.
set(CARNEA_MODULE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/lib/carnea)
set(CARNEA_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/carnea)
file(RELATIVE_PATH CARNEA_MODULES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/carnea)

# Warnings on and fatal for our own code (never for Qt's generated files).
function(carnea_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=deprecated-declarations)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS
    QT_DISABLE_DEPRECATED_UP_TO=0x060000)
endfunction()

# A static library made of every source file in the calling folder, or with
# SUBFOLDERS in its subfolders (one level down) instead; files named in
# EXCEPT (relative to the folder) belong to another library.
function(carnea_library target)
  cmake_parse_arguments(ARG "SUBFOLDERS" "" "LIBS;EXCEPT" ${ARGN})
  set(pattern ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_SUBFOLDERS)
    set(pattern ${CMAKE_CURRENT_SOURCE_DIR}/*)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${pattern}/*.cpp ${pattern}/*.h ${pattern}/*.qrc)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|qrc)$")
  list(TRANSFORM ARG_EXCEPT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(ARG_EXCEPT)
    list(REMOVE_ITEM sources ${ARG_EXCEPT})
  endif()
  if(NOT sources)
    # A layer whose first files have not landed yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${pattern}/*.h)
  if(ARG_EXCEPT)
    list(REMOVE_ITEM headers ${ARG_EXCEPT})
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  carnea_warnings(${target})
endfunction()

# One test executable per tst_*.cpp file of the calling folder, each a CTest
# test that runs headless on Qt's offscreen platform.
function(carnea_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp)
  foreach(file ${tests})
    get_filename_component(name ${file} NAME_WE)
    add_executable(${name} ${file} ${support})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} carnea_testsupport Qt6::Test)
    target_compile_definitions(${name} PRIVATE
      CARNEA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    carnea_warnings(${name})
    if(CARNEA_SANITIZE)
      # The sanitizers watch the program's code; the tests' own code (Qt
      # Test's macros, tables of cases) is compiled without them, which
      # halves the time of the sanitized build. They are still linked in.
      target_compile_options(${name} PRIVATE -fno-sanitize=all)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CARNEA_AUDIO=null;LC_ALL=C.UTF-8"
      TIMEOUT 300)
  endforeach()
endfunction()

# A man page of docs/man/ installed gzipped (as Debian wants it) under the
# name `installed` (the page's own name by default).
function(carnea_man_page page)
  cmake_parse_arguments(ARG "" "INSTALLED" "" ${ARGN})
  get_filename_component(name ${page} NAME)
  if(ARG_INSTALLED)
    set(name ${ARG_INSTALLED})
  endif()
  string(REGEX REPLACE ".*\\.([1-9])$" "\\1" section ${name})
  set(gz ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${page} ${gz}
    DEPENDS ${page} VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# A program for users: installed into bin with its man page
# docs/man/<target>.1, and run by the command-line tests (--help, --version,
# an unknown option). Every tool under tools/ that users run calls this once.
function(carnea_user_tool target)
  set(page ${PROJECT_SOURCE_DIR}/docs/man/${target}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "${target}: a program for users needs its man page docs/man/${target}.1")
  endif()
  get_target_property(output ${target} OUTPUT_NAME)
  if(NOT output)
    set(output ${target})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  carnea_man_page(${page} INSTALLED ${output}.1)
  set_property(GLOBAL APPEND PROPERTY CARNEA_USER_PROGRAMS ${target})
endfunction()

# A module of the program: a shared library named carnea_<name>.so made of
# the given sources and libraries, built into lib/carnea and installed into
# the installed lib/carnea. What it links statically stays inside it (its
# symbols are not exported): it brings its own copy and shares nothing by
# name with the program but its entry function. (The static libraries are
# position-independent already: Qt asks -fPIC of all code that uses it.)
function(carnea_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target carnea_${name})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT CARNEA_FUZZ)
    # Everything it needs is linked (clang's sanitizers leave their runtime
    # to the executable).
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CARNEA_MODULE_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  carnea_warnings(${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${CARNEA_MODULE_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY CARNEA_MODULES ${target})
endfunction()
