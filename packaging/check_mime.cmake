# Checks the MIME types that KEVO installs: shared-mime-info reads the package file without a
# complaint and matches each of its patterns to its type, and the desktop entry and the AppStream
# data name exactly the types the package file defines.
#   cmake -DUPDATE_MIME_DATABASE=<program> -DPACKAGE=<mime.xml> -DDESKTOP=<.desktop>
#         -DMETAINFO=<.metainfo.xml> -DWORK=<empty folder> -P check_mime.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS UPDATE_MIME_DATABASE PACKAGE DESKTOP METAINFO WORK)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

# The package file's types in the order it defines them, and the patterns of each. The file holds
# no semicolon, so its text splits into a CMake list at the end of each type.
file(READ ${PACKAGE} package)
string(REPLACE "</mime-type>" ";" definitions "${package}")
set(types)
foreach(definition IN LISTS definitions)
    if(definition MATCHES "<mime-type type=\"([^\"]+)\">")
        set(type ${CMAKE_MATCH_1})
        list(APPEND types ${type})
        string(REGEX MATCHALL "<glob pattern=\"[^\"]+\"/>" tags "${definition}")
        set(patterns_of_${type})
        foreach(tag IN LISTS tags)
            string(REGEX REPLACE "<glob pattern=\"([^\"]+)\"/>" "\\1" pattern "${tag}")
            list(APPEND patterns_of_${type} ${pattern})
        endforeach()
        if(NOT patterns_of_${type})
            message(FATAL_ERROR "${type} has no pattern")
        endif()
    endif()
endforeach()
if(NOT types)
    message(FATAL_ERROR "${PACKAGE} defines no type")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/mime/packages)
file(COPY ${PACKAGE} DESTINATION ${WORK}/mime/packages)
execute_process(
    COMMAND ${UPDATE_MIME_DATABASE} -V ${WORK}/mime
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors MATCHES "[Ww]arning|[Ee]rror|[Ii]nvalid")
    message(FATAL_ERROR "update-mime-database:\n${output}${errors}")
endif()

# globs2 holds a line WEIGHT:TYPE:PATTERN for each pattern.
file(STRINGS ${WORK}/mime/globs2 globs REGEX "^[0-9]+:")
foreach(type IN LISTS types)
    foreach(pattern IN LISTS patterns_of_${type})
        set(found FALSE)
        foreach(line IN LISTS globs)
            if(line MATCHES "^[0-9]+:([^:]+):(.*)$" AND CMAKE_MATCH_1 STREQUAL type
               AND CMAKE_MATCH_2 STREQUAL pattern)
                set(found TRUE)
            endif()
        endforeach()
        if(NOT found)
            message(FATAL_ERROR "shared-mime-info does not match ${pattern} to ${type}")
        endif()
    endforeach()
endforeach()

# The entry's list, "a;b;", read as a CMake list once its last semicolon goes.
file(READ ${DESKTOP} desktop)
string(REGEX MATCH "\nMimeType=([^\n]*)" mime_line "${desktop}")
string(REGEX REPLACE ";$" "" desktop_types "${CMAKE_MATCH_1}")
if(NOT desktop_types STREQUAL types)
    message(FATAL_ERROR "the desktop entry names ${desktop_types}, the package file ${types}")
endif()

file(READ ${METAINFO} metainfo)
string(REGEX MATCHALL "<mediatype>[^<]+</mediatype>" mediatype_tags "${metainfo}")
set(metainfo_types)
foreach(tag IN LISTS mediatype_tags)
    string(REGEX REPLACE "</?mediatype>" "" type "${tag}")
    list(APPEND metainfo_types ${type})
endforeach()
if(NOT metainfo_types STREQUAL types)
    message(FATAL_ERROR "the AppStream data names ${metainfo_types}, the package file ${types}")
endif()

list(JOIN types ", " type_text)
message(STATUS "${type_text}: matched to their patterns, named by the desktop entry and AppStream")
