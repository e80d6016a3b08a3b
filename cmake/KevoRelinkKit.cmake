# The relink kit: with Qt linked in statically, what a user needs to link kevo.exe again against
# another build of Qt, as the GNU LGPL asks: KEVO's own object files and static libraries, and a
# CMake project that links them with the Qt it is pointed at (packaging/windows/relink). Its
# files go into the installation's relink/ folder:
#   kevo_add_relink_kit(TARGET)
# and KEVO_RELINK_KIT_FILES names its files relative to the prefix, as generator expressions; the
# object files of one folder make one entry, split by "|". An object file is named by its folder
# in the kit, then its path in the build after a second slash:
# "relink/objects/kevo//<build>/app/CMakeFiles/kevo.dir/main.cpp.obj" stands for
# "relink/objects/kevo/main.cpp.obj".
include_guard(GLOBAL)

# KEVO's own targets that TARGET links, directly or through others, in link order, into the
# variables OWN_STATIC (static libraries), OWN_OBJECTS (object libraries) and IMPORTED (the
# imported targets they name: Qt's modules, the threads library).
function(kevo_linked_targets target)
    set(pending ${target})
    set(seen ${target})
    set(static)
    set(objects)
    set(imported)
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(direct ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(item IN LISTS direct interface)
            # A private dependency of a static library; Qt's plugin choices are made again by
            # the Qt the kit is linked with.
            string(REGEX REPLACE "^\\$<LINK_ONLY:([^$<>]+)>$" "\\1" item "${item}")
            if(item MATCHES "\\$<" OR NOT TARGET ${item} OR item IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${item})
            get_target_property(is_imported ${item} IMPORTED)
            get_target_property(type ${item} TYPE)
            if(is_imported)
                list(APPEND imported ${item})
            elseif(type STREQUAL "STATIC_LIBRARY")
                list(APPEND static ${item})
                list(APPEND pending ${item})
            elseif(type STREQUAL "OBJECT_LIBRARY")
                list(APPEND objects ${item})
                list(APPEND pending ${item})
            endif()
        endforeach()
    endwhile()
    set(OWN_STATIC ${static} PARENT_SCOPE)
    set(OWN_OBJECTS ${objects} PARENT_SCOPE)
    set(IMPORTED ${imported} PARENT_SCOPE)
endfunction()

function(kevo_add_relink_kit target)
    set(kit relink)
    kevo_linked_targets(${target})
    set(files ${kit}/CMakeLists.txt ${kit}/README.txt)
    set(KEVO_RELINK_LIBRARIES)
    foreach(library IN LISTS OWN_STATIC)
        install(FILES $<TARGET_FILE:${library}> DESTINATION ${kit}/lib)
        list(APPEND KEVO_RELINK_LIBRARIES lib/$<TARGET_FILE_NAME:${library}>)
        list(APPEND files ${kit}/lib/$<TARGET_FILE_NAME:${library}>)
    endforeach()
    # Object files keep their folder's name: two targets may each have a mocs_compilation.
    set(KEVO_RELINK_OBJECT_FOLDERS)
    foreach(objects IN ITEMS ${target} ${OWN_OBJECTS})
        set(destination ${kit}/objects/${objects})
        install(FILES $<TARGET_OBJECTS:${objects}> DESTINATION ${destination})
        list(APPEND KEVO_RELINK_OBJECT_FOLDERS objects/${objects})
        list(APPEND files "${destination}/$<JOIN:$<TARGET_OBJECTS:${objects}>,|${destination}/>")
    endforeach()
    # The kit's Qt modules: those named, without the Platform target, which every module brings.
    set(KEVO_RELINK_QT_MODULES)
    set(KEVO_RELINK_QT_TARGETS)
    set(KEVO_RELINK_OTHER_TARGETS)
    foreach(item IN LISTS IMPORTED)
        if(item MATCHES "^Qt6::(.+)$")
            if(NOT CMAKE_MATCH_1 STREQUAL "Platform")
                list(APPEND KEVO_RELINK_QT_MODULES ${CMAKE_MATCH_1})
                list(APPEND KEVO_RELINK_QT_TARGETS ${item})
            endif()
        elseif(item STREQUAL "Threads::Threads")
            list(APPEND KEVO_RELINK_OTHER_TARGETS ${item})
        else()
            message(FATAL_ERROR "${target} links ${item}, which the relink kit cannot find")
        endif()
    endforeach()
    get_target_property(KEVO_RELINK_WIN32 ${target} WIN32_EXECUTABLE)
    get_target_property(KEVO_RELINK_OUTPUT_NAME ${target} OUTPUT_NAME)
    if(NOT KEVO_RELINK_OUTPUT_NAME)
        set(KEVO_RELINK_OUTPUT_NAME ${target})
    endif()
    list(JOIN KEVO_RELINK_QT_MODULES ", " KEVO_RELINK_QT_MODULES_TEXT)
    string(REGEX MATCH "^[0-9]+" KEVO_RELINK_GCC_MAJOR "${CMAKE_CXX_COMPILER_VERSION}")
    # The lists as the kit's CMakeLists.txt writes them, one item a line where they are long.
    foreach(name IN ITEMS QT_MODULES QT_TARGETS OTHER_TARGETS)
        list(JOIN KEVO_RELINK_${name} " " KEVO_RELINK_${name})
    endforeach()
    foreach(name IN ITEMS LIBRARIES OBJECT_FOLDERS)
        list(JOIN KEVO_RELINK_${name} "\n    " KEVO_RELINK_${name})
    endforeach()
    # A cross build's toolchain file, which builds the kit the same way.
    set(KEVO_RELINK_TOOLCHAIN_LINE "")
    if(CMAKE_TOOLCHAIN_FILE)
        install(FILES ${CMAKE_TOOLCHAIN_FILE} DESTINATION ${kit} RENAME toolchain.cmake)
        list(APPEND files ${kit}/toolchain.cmake)
        set(KEVO_RELINK_TOOLCHAIN_LINE
            "  toolchain.cmake the CMake toolchain file KEVO was cross-built with on Linux\n")
    endif()
    set(folder ${PROJECT_BINARY_DIR}/packaging/relink)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/relink/CMakeLists.txt.in
        ${folder}/CMakeLists.txt.in @ONLY)
    # The library names are generator expressions, known when the build is generated; the kit's
    # own generator expression is written as $<1:$><...> to come through as it is.
    file(GENERATE OUTPUT ${folder}/CMakeLists.txt INPUT ${folder}/CMakeLists.txt.in)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/relink/README.txt.in
        ${folder}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${folder}/CMakeLists.txt ${folder}/README.txt DESTINATION ${kit})
    # The kit needs no debugging information: it would make up most of its size.
    install(CODE "
        file(GLOB_RECURSE kit_files \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${kit}/*.a\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${kit}/*.obj\")
        foreach(file IN LISTS kit_files)
            execute_process(COMMAND ${CMAKE_STRIP} --strip-debug \${file} COMMAND_ERROR_IS_FATAL ANY)
        endforeach()")
    set(KEVO_RELINK_KIT_FILES ${files} PARENT_SCOPE)
endfunction()
