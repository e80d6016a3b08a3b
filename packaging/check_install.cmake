# Installs the build into a fresh prefix and checks that exactly the expected files land there,
# that each icon PNG has the size its folder names, and that the programs may be run.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DEXPECTED=<a|b|c> [-DPROGRAMS=<a|b>]
#         -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS BUILD_DIR PREFIX EXPECTED)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

string(REPLACE "|" ";" expected "${EXPECTED}")
# An entry FOLDER//PATH stands for the file of PATH's name in FOLDER (cmake/KevoRelinkKit.cmake).
list(TRANSFORM expected REPLACE "//.*/" "/")
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)

set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
    list(JOIN missing "\n  " missing_text)
    list(JOIN unexpected "\n  " unexpected_text)
    message(FATAL_ERROR "missing:\n  ${missing_text}\nunexpected:\n  ${unexpected_text}")
endif()

# A PNG starts with its 8-byte signature and the IHDR chunk, whose first two fields are the
# width and height as 4-byte big-endian numbers (bytes 16 to 23).
set(png_signature "89504e470d0a1a0a")
foreach(file IN LISTS installed)
    if(file MATCHES "/([0-9]+)x([0-9]+)/apps/[^/]+\\.png$")
        set(want_width ${CMAKE_MATCH_1})
        set(want_height ${CMAKE_MATCH_2})
        file(READ ${PREFIX}/${file} header LIMIT 24 HEX)
        string(SUBSTRING "${header}" 0 16 signature)
        string(SUBSTRING "${header}" 32 8 width_hex)
        string(SUBSTRING "${header}" 40 8 height_hex)
        math(EXPR width "0x${width_hex}")
        math(EXPR height "0x${height_hex}")
        if(NOT signature STREQUAL png_signature)
            message(FATAL_ERROR "${file} is not a PNG")
        endif()
        if(NOT width EQUAL want_width OR NOT height EQUAL want_height)
            message(FATAL_ERROR "${file} is ${width} x ${height}")
        endif()
    endif()
endforeach()

string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
    execute_process(COMMAND test -x ${PREFIX}/${program} RESULT_VARIABLE not_executable)
    if(not_executable)
        message(FATAL_ERROR "${program} is not executable")
    endif()
endforeach()
list(LENGTH installed count)
message(STATUS "${PREFIX} holds the ${count} expected files")
