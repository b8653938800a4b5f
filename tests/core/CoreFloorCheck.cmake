# Fails when a file under Source/core/ includes a folder above the core. Run as
#   cmake -DSOURCE_DIR=<checkout> -P CoreFloorCheck.cmake
# The core is the floor: the folders above it install hooks into it (see docs/architecture.md, "Floors").

cmake_minimum_required(VERSION 3.20)

set(HIGHER_FOLDERS audio editor game gameplay graphics platform scripting ui)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
string(JOIN "|" folders ${HIGHER_FOLDERS})
file(GLOB core_files RELATIVE ${SOURCE_DIR}/Source/core ${SOURCE_DIR}/Source/core/*)
if(NOT core_files)
    message(FATAL_ERROR "no files under ${SOURCE_DIR}/Source/core")
endif()
set(offences "")
foreach(file IN LISTS core_files)
    file(STRINGS ${SOURCE_DIR}/Source/core/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${folders})/")
    if(NOT includes)
        continue()
    endif()
    foreach(line IN LISTS includes)
        string(APPEND offences "\n  Source/core/${file}: ${line}")
    endforeach()
endforeach()
if(offences)
    message(FATAL_ERROR "core files include folders above the core:${offences}")
endif()
message(STATUS "no core file includes a folder above the core")
