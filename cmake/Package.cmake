# `./dev package`: a Debian package of both programs. Installed, the programs
# find their shipped files in ../share/aldmere beside /usr/bin and keep the
# settings files in the user's configuration folder (see ProgramFolders).

include(GNUInstallDirs)
# Packaging takes what `./dev build` made rather than building every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_pkg_out ${CMAKE_BINARY_DIR}/packaging)
set(_share ${CMAKE_INSTALL_DATADIR}/aldmere)

install(TARGETS aldmere corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# What the programs read from their shipped folder: the pictures as the build
# renders them, the graphs program's help and the default settings files. The
# per-user aldmere.dat is written when the user picks a data set, so none ships.
install(FILES ${_shipped_outputs} DESTINATION ${_share})
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/corvane.hlp DESTINATION ${_share} RENAME Corvane.hlp)
install(FILES ${PROJECT_SOURCE_DIR}/resources/config/Version.dat ${PROJECT_SOURCE_DIR}/resources/config/Titles.dat
              ${PROJECT_SOURCE_DIR}/resources/config/auto.dat
        DESTINATION ${_share})
# Built into the program and copied into each data set; kept here as the
# originals an administrator can copy back.
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/aldmere32.hlp DESTINATION ${_share})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/reports/ DESTINATION ${_share}/reports)
install(FILES ${PROJECT_SOURCE_DIR}/resources/starter/picklists.json DESTINATION ${_share}/starter)

foreach(_app IN ITEMS Aldmere Corvane)
    string(TOLOWER ${_app} _lower)
    install(FILES ${_pkg}/org.aldmere.${_app}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${_pkg}/org.aldmere.${_app}.metainfo.xml ${_pkg_out}/org.aldmere.${_app}.metainfo.xml @ONLY)
    install(FILES ${_pkg_out}/org.aldmere.${_app}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${_pkg}/icons/${_lower}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

# Manual pages and the changelog go in compressed, without a time stamp, as Debian wants them.
set(VERSION ${PROJECT_VERSION})
set(_gzipped)
macro(_gzip source name)
    configure_file(${source} ${_pkg_out}/${name} @ONLY)
    add_custom_command(
        OUTPUT ${_pkg_out}/${name}.gz
        COMMAND gzip -9nf -k ${_pkg_out}/${name}
        DEPENDS ${_pkg_out}/${name}
        VERBATIM)
    list(APPEND _gzipped ${_pkg_out}/${name}.gz)
endmacro()
_gzip(${_pkg}/aldmere.1 aldmere.1)
_gzip(${_pkg}/corvane.1 corvane.1)
_gzip(${_pkg}/changelog changelog)
add_custom_target(package_docs ALL DEPENDS ${_gzipped})
install(FILES ${_pkg_out}/aldmere.1.gz ${_pkg_out}/corvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg_out}/changelog.gz ${_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/aldmere)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aldmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Aldmere developers <developers@aldmere.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "health and safety management database")
# The summary above is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Aldmere keeps the health and safety registers of one organisation: people,
risks, hazardous substances and events, with pick lists, users and access
levels, attached files and saved report selections. Corvane, its companion
program, draws graphs of the entries. The data set is a folder of database
files that several users share.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its SQLite driver as a plug-in, which no linked library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The suite builds the package and runs the unpacked programs (tools/check_package.sh).
add_test(NAME package COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check_package.sh ${CMAKE_BINARY_DIR}
                                   ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(package PROPERTIES TIMEOUT 900)
