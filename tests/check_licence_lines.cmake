# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the program, its tools, tests, benchmarks and fuzz
# targets names its licence in its first lines (scripts/add-licence-lines
# adds the line to new files). Run as: cmake -DROOT=<source tree> -P this file.
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h
  ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
  ${ROOT}/fuzz/*.cpp)
set(missing "")
foreach(file ${files})
  if(file MATCHES "/data/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: GPL-3.0-or-later")
    list(APPEND missing ${file})
  endif()
endforeach()
list(LENGTH files count)
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "no licence line in:\n  ${text}\n(scripts/add-licence-lines adds it)")
endif()
message(STATUS "${count} source files, each with its licence line")
