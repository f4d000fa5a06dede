# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts under a prefix: every program for users with its
# man page, nothing else in bin, the desktop entry, the AppStream data, the
# icon, the samples, the package's documents and the program's modules, in
# the folder where the installed program looks for them.
#
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -DPROGRAMS=<names>
#         -DAPP_ID=<id> -DMODULES=<file names> -DMODULE_DIR=<lib/carnea>
#         -DMODULES_FROM_BIN=<../lib/carnea> -P check_install.cmake
if(NOT APP_ID OR NOT PROGRAMS OR NOT MODULES OR NOT MODULE_DIR OR NOT MODULES_FROM_BIN)
  message(FATAL_ERROR "APP_ID, PROGRAMS, MODULES, MODULE_DIR and MODULES_FROM_BIN are needed")
endif()
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg
  share/carnea/samples/12.hy3
  share/carnea/samples/12.csv
  share/carnea/samples/README.md
  share/carnea/samples/sounds/key.wav
  share/doc/carnea/guide-ja.md
  share/doc/carnea/copyright
  share/doc/carnea/changelog.Debian.gz)
foreach(program ${PROGRAMS})
  list(APPEND expected bin/${program} share/man/man1/${program}.1.gz)
endforeach()
foreach(module ${MODULES})
  list(APPEND expected ${MODULE_DIR}/${module})
  # Where the installed program looks (platform/programmodule.h).
  if(NOT EXISTS ${PREFIX}/bin/${MODULES_FROM_BIN}/${module})
    message(FATAL_ERROR "the installed program does not find its module ${module} in bin/${MODULES_FROM_BIN}")
  endif()
endforeach()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# Developer tools, tests and benchmarks stay in the build folder.
file(GLOB installed_programs RELATIVE ${PREFIX}/bin ${PREFIX}/bin/*)
list(SORT installed_programs)
set(wanted ${PROGRAMS})
list(SORT wanted)
if(NOT installed_programs STREQUAL wanted)
  message(FATAL_ERROR "bin holds ${installed_programs}, expected ${wanted}")
endif()
file(GLOB_RECURSE everything RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(path ${everything})
  string(FIND "${path}" "${MODULE_DIR}/" in_modules)
  if(NOT in_modules EQUAL 0 AND NOT path MATCHES "^(bin|share/(applications|metainfo|icons|carnea|doc/carnea|man/man1))/")
    message(FATAL_ERROR "installed outside the program's places: ${path}")
  endif()
endforeach()

# Every picture the guide shows and every page it links to is installed
# beside it.
file(STRINGS ${PREFIX}/share/doc/carnea/guide-ja.md lines REGEX "\\([a-z][^)#: ]*\\.(png|md)\\)")
foreach(line ${lines})
  string(REGEX MATCHALL "\\([a-z][^)#: ]*\\.(png|md)\\)" links "${line}")
  foreach(link ${links})
    string(REGEX REPLACE "^\\((.*)\\)$" "\\1" link "${link}")
    if(NOT EXISTS ${PREFIX}/share/doc/carnea/${link})
      message(FATAL_ERROR "the guide links to ${link}, which is not installed")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed: ${PROGRAMS} and their data")
