# KEVO as an installed desktop program: where `cmake --install` puts the program, its desktop
# entry, icon and AppStream data, and the Debian package and ZIP that `cpack` builds from them.
#
#   cmake --build build && cmake --build build --target package
#
# leaves kevo_<version>_<arch>.deb and kevo-<version>-<system>.zip in build/. On Windows the
# program alone makes the installation, and the package is kevo-<version>-windows-<cpu>.zip.

set(KEVO_APP_ID io.github.kevo.kevo)
set(KEVO_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence expression of KEVO, written into its AppStream data")
set(KEVO_HOMEPAGE "${KEVO_MAKERS_SITE_URL}")

set(kevo_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(kevo_desktop_file ${kevo_packaging_dir}/${KEVO_APP_ID}.desktop)
set(kevo_metainfo_file ${PROJECT_BINARY_DIR}/packaging/${KEVO_APP_ID}.metainfo.xml)
configure_file(${kevo_packaging_dir}/${KEVO_APP_ID}.metainfo.xml.in ${kevo_metainfo_file} @ONLY)

install(TARGETS kevo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Every file an installation must hold, relative to the prefix, and the programs among them.
set(kevo_installed_files)
set(kevo_program_files)
foreach(program IN ITEMS kevo kevo_cli)
    if(TARGET ${program})
        get_target_property(name ${program} OUTPUT_NAME)
        if(NOT name)
            set(name ${program})
        endif()
        set(file ${CMAKE_INSTALL_BINDIR}/${name}${CMAKE_EXECUTABLE_SUFFIX})
        cmake_path(NORMAL_PATH file)
        list(APPEND kevo_program_files ${file})
    endif()
endforeach()
list(APPEND kevo_installed_files ${kevo_program_files})

if(WIN32 AND CMAKE_HOST_UNIX)
    # The ZIP as the cross build on Debian makes it (scripts/windows.sh). Beside the programs: a
    # README, kevo-cli's manual as text, the licences of all that is built into the programs, and,
    # Qt being linked in statically, the kit to link kevo.exe again against another Qt. The build
    # machine gives groff, Debian's copyright files and Qt's source; a build on Windows itself
    # leaves the programs alone. Text files get Windows line ends, for Notepad before Windows 10
    # 1809.
    set(kevo_windows_dir ${kevo_packaging_dir}/windows)
    set(kevo_windows_readme ${PROJECT_BINARY_DIR}/packaging/README.txt)
    configure_file(${kevo_windows_dir}/README.txt.in ${kevo_windows_readme} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${kevo_windows_readme} DESTINATION .)
    list(APPEND kevo_installed_files README.txt)

    if(TARGET kevo_cli)
        find_program(KEVO_GROFF groff REQUIRED)
        set(manual_page ${PROJECT_BINARY_DIR}/packaging/kevo-cli.1)
        set(manual_text ${PROJECT_BINARY_DIR}/packaging/kevo-cli.txt)
        configure_file(${PROJECT_SOURCE_DIR}/cli/kevo-cli.1.in ${manual_page} @ONLY)
        add_custom_command(
            OUTPUT ${manual_text}
            COMMAND ${CMAKE_COMMAND} -DGROFF=${KEVO_GROFF} -DINPUT=${manual_page}
                    -DOUTPUT=${manual_text} -P ${kevo_windows_dir}/render_manual.cmake
            DEPENDS ${manual_page} ${kevo_windows_dir}/render_manual.cmake
            COMMENT "Setting kevo-cli's manual as text"
            VERBATIM)
        add_custom_target(kevo_cli_manual_text ALL DEPENDS ${manual_text})
        install(FILES ${manual_text} DESTINATION .)
        list(APPEND kevo_installed_files kevo-cli.txt)
    endif()

    # Qt's licences, those of the parts it bundles, and where Qt's source is, gathered from it by
    # packaging/windows/collect_qt_notices.py (scripts/windows.sh does so once per Qt version).
    set(KEVO_QT_NOTICES_DIR "" CACHE PATH
        "The licences of the Qt linked in, as packaging/windows/collect_qt_notices.py writes them")
    set(qt_notices LGPL-3.0-only.txt GPL-2.0-only.txt GPL-3.0-only.txt Qt-GPL-exception-1.0.txt
        THIRD-PARTY.txt SOURCE.txt)
    foreach(notice IN LISTS qt_notices)
        if(NOT EXISTS ${KEVO_QT_NOTICES_DIR}/${notice})
            message(FATAL_ERROR "KEVO_QT_NOTICES_DIR (${KEVO_QT_NOTICES_DIR}) lacks ${notice}: "
                                "run packaging/windows/collect_qt_notices.py on the Qt source")
        endif()
        install(FILES ${KEVO_QT_NOTICES_DIR}/${notice} DESTINATION LICENSES/Qt)
        list(APPEND kevo_installed_files LICENSES/Qt/${notice})
    endforeach()
    # The rest as the build machine's Debian packages state them: the name in the ZIP, then the
    # package whose copyright file it is. mingw-w64's covers its C runtime and winpthreads, GCC's
    # libstdc++ and libgcc with the runtime library exception.
    set(KEVO_DEBIAN_DOC_DIR /usr/share/doc CACHE PATH "Where Debian keeps each package's copyright")
    set(debian_notices mingw-w64 mingw-w64-common gcc-runtime gcc-mingw-w64-base)
    if(TARGET kevo_cli)
        list(APPEND debian_notices CLI11 libcli11-dev nlohmann-json nlohmann-json3-dev)
    endif()
    while(debian_notices)
        list(POP_FRONT debian_notices name package)
        set(copyright ${KEVO_DEBIAN_DOC_DIR}/${package}/copyright)
        if(NOT EXISTS ${copyright})
            message(FATAL_ERROR "${copyright} is missing: install ${package}")
        endif()
        install(FILES ${copyright} DESTINATION LICENSES RENAME ${name}.txt)
        list(APPEND kevo_installed_files LICENSES/${name}.txt)
    endwhile()

    get_target_property(qt_core_type Qt6::Core TYPE)
    if(qt_core_type STREQUAL "STATIC_LIBRARY")
        include(${PROJECT_SOURCE_DIR}/cmake/KevoRelinkKit.cmake)
        kevo_add_relink_kit(kevo)
        list(APPEND kevo_installed_files ${KEVO_RELINK_KIT_FILES})
    endif()
endif()

if(NOT WIN32)
    install(FILES ${kevo_desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${kevo_metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    set(kevo_icon_theme_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${PROJECT_SOURCE_DIR}/ui/assets/icon.svg
        DESTINATION ${kevo_icon_theme_dir}/scalable/apps
        RENAME ${KEVO_APP_ID}.svg)
    foreach(side IN LISTS KEVO_ICON_SIZES)
        install(FILES ${KEVO_ICON_PNG_FOLDER}/${side}x${side}/kevo.png
            DESTINATION ${kevo_icon_theme_dir}/${side}x${side}/apps
            RENAME ${KEVO_APP_ID}.png)
    endforeach()
    list(APPEND kevo_installed_files
        share/applications/${KEVO_APP_ID}.desktop
        share/metainfo/${KEVO_APP_ID}.metainfo.xml
        share/icons/hicolor/scalable/apps/${KEVO_APP_ID}.svg)
    foreach(side IN LISTS KEVO_ICON_SIZES)
        list(APPEND kevo_installed_files share/icons/hicolor/${side}x${side}/apps/${KEVO_APP_ID}.png)
    endforeach()
    if(TARGET kevo_cli)
        list(APPEND kevo_installed_files
            share/man/man1/kevo-cli.1
            share/bash-completion/completions/kevo-cli)
    endif()
endif()

if(KEVO_WITH_TESTS AND NOT WIN32)
    # The validators come with desktop-file-utils and appstream; a test run without them would
    # leave the desktop entry and the metainfo unchecked.
    find_program(KEVO_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
    add_test(NAME kevo_desktop_entry_valid
        COMMAND ${KEVO_DESKTOP_FILE_VALIDATE} ${kevo_desktop_file})
    # The validator reports problems as "error:" or "warning:" lines; hints pass.
    set_tests_properties(kevo_desktop_entry_valid PROPERTIES
        FAIL_REGULAR_EXPRESSION "error:;warning:")
    find_program(KEVO_APPSTREAMCLI appstreamcli REQUIRED)
    add_test(NAME kevo_metainfo_valid
        COMMAND ${KEVO_APPSTREAMCLI} validate --no-net --explain ${kevo_metainfo_file})
    set_tests_properties(kevo_metainfo_valid PROPERTIES
        FAIL_REGULAR_EXPRESSION "^E:;^W:;\nE:;\nW:")
endif()

# What the package must hold, one entry a line, for the Windows stage's check of the ZIP.
list(JOIN kevo_installed_files "\n" kevo_installed_lines)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging/installed_files.txt
    CONTENT "${kevo_installed_lines}\n")

if(KEVO_WITH_TESTS)
    list(JOIN kevo_installed_files "|" kevo_installed_list)
    list(JOIN kevo_program_files "|" kevo_program_list)
    add_test(NAME kevo_install_layout
        COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DPREFIX=${PROJECT_BINARY_DIR}/packaging/install-test
            -DEXPECTED=${kevo_installed_list}
            -DPROGRAMS=${kevo_program_list}
            -P ${kevo_packaging_dir}/check_install.cmake)
endif()

set(CPACK_PACKAGE_NAME kevo)
set(CPACK_PACKAGE_VENDOR "KEVO authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Difficulty and view option editor for mission and track files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "KEVO edits the difficulty and view options that a combat flight simulator keeps inside its "
    "mission (*.mis) and track (*.trk) files, writing the new values into the same file in place. "
    "kevo-cli does the same from the command line, for many files at once.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KEVO_HOMEPAGE}")
set(CPACK_PACKAGE_CONTACT "KEVO authors <${KEVO_CONTACT_EMAIL}>")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
        set(kevo_windows_cpu x64)
    else()
        string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" kevo_windows_cpu)
    endif()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME kevo-${PROJECT_VERSION}-windows-${kevo_windows_cpu})
else()
    set(CPACK_GENERATOR DEB ZIP)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the libraries the binary links, Qt's among them, and names their packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins Qt loads at run time, which no linked library names: the native Wayland platform, and
# the GTK theme through which GNOME-like desktops give the open dialog their own look.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-gtk-platformtheme")
include(CPack)
