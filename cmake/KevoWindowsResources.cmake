# What Windows reads from a program file without running it: its application manifest, its
# version information, and the program icon where the build draws one (ui/assets, with the UI).
#   kevo_add_windows_resources(TARGET FILE_NAME "Description")
# The resource script is written when the whole project is read, so that a program made in a
# folder read before ui/assets gets the icon too.
include_guard(GLOBAL)

function(kevo_add_windows_resources target file_name description)
    # A deferred call reads its arguments when it runs: the values go in as bracket arguments.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
        CALL kevo_write_windows_resources [[${target}]] [[${file_name}]] [[${description}]])")
endfunction()

function(kevo_write_windows_resources target file_name description)
    set(folder ${PROJECT_BINARY_DIR}/windows-resources/${target})
    set(KEVO_PROGRAM_FILE_NAME ${file_name})
    set(KEVO_PROGRAM_DESCRIPTION "${description}")
    get_filename_component(KEVO_PROGRAM_NAME ${file_name} NAME_WE)
    # The notice lands in a resource string, where a quote is written twice and a backslash
    # starts an escape.
    string(REPLACE "\\" "\\\\" KEVO_AUTHORSHIP_NOTICE_RC "${KEVO_AUTHORSHIP_NOTICE}")
    string(REPLACE "\"" "\"\"" KEVO_AUTHORSHIP_NOTICE_RC "${KEVO_AUTHORSHIP_NOTICE_RC}")
    set(KEVO_MANIFEST_FILE ${folder}/${file_name}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${KEVO_MANIFEST_FILE}
        @ONLY)
    set(depends ${KEVO_MANIFEST_FILE})
    set(KEVO_ICON_RESOURCE "")
    if(TARGET kevo_icon_file)
        set(KEVO_ICON_RESOURCE "IDI_ICON1 ICON \"${KEVO_ICON_FILE}\"")
        list(APPEND depends ${KEVO_ICON_FILE})
        add_dependencies(${target} kevo_icon_file)
    endif()
    set(script ${folder}/${KEVO_PROGRAM_NAME}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${script} @ONLY)
    target_sources(${target} PRIVATE ${script})
    set_source_files_properties(${script} TARGET_DIRECTORY ${target}
        PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
