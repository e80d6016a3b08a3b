# KEVO as an installed desktop program: where `cmake --install` puts the program, its desktop
# entry, icon, AppStream data and MIME types, and the Debian package and ZIP that `cpack` builds
# from them.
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
# The MIME types of mission and track files, through which a file manager opens them with KEVO.
set(kevo_mime_file ${kevo_packaging_dir}/${KEVO_APP_ID}.mime.xml)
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

if(NOT WIN32)
    install(FILES ${kevo_desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${kevo_metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${kevo_mime_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${KEVO_APP_ID}.xml)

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
        share/mime/packages/${KEVO_APP_ID}.xml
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
    # The validators come with desktop-file-utils, appstream and shared-mime-info; a test run
    # without them would leave the desktop entry, the metainfo and the MIME types unchecked.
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
    find_program(KEVO_UPDATE_MIME_DATABASE update-mime-database REQUIRED)
    add_test(NAME kevo_mime_types_valid
        COMMAND ${CMAKE_COMMAND}
            -DUPDATE_MIME_DATABASE=${KEVO_UPDATE_MIME_DATABASE}
            -DPACKAGE=${kevo_mime_file}
            -DDESKTOP=${kevo_desktop_file}
            -DMETAINFO=${kevo_metainfo_file}
            -DWORK=${PROJECT_BINARY_DIR}/packaging/mime-test
            -P ${kevo_packaging_dir}/check_mime.cmake)
endif()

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
