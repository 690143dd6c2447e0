# The desktop's view of the programs (man pages, menu entry, icons, AppStream metadata) and the
# Debian package that carries them with both programs. Windows has its own package file.

include(GNUInstallDirs)

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
find_program(GZIP_PROGRAM gzip REQUIRED)

# Man pages carry the version; they are installed compressed as Debian wants them, and -n keeps
# the compressed bytes the same from build to build.
set(man_pages)
set(man_programs tavrin-log-cli)
if(BUILD_GUI)
    list(APPEND man_programs tavrin-log)
endif()
foreach(program IN LISTS man_programs)
    configure_file(${packaging_dir}/${program}.1 ${packaging_out}/${program}.1 @ONLY)
    add_custom_command(
        OUTPUT ${packaging_out}/${program}.1.gz
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${packaging_out}/${program}.1 > ${program}.1.gz
        DEPENDS ${packaging_out}/${program}.1
        WORKING_DIRECTORY ${packaging_out}
        VERBATIM)
    list(APPEND man_pages ${packaging_out}/${program}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(BUILD_GUI)
    # PNG icons in the usual sizes, drawn from the one SVG.
    find_program(RSVG_CONVERT_PROGRAM rsvg-convert REQUIRED)
    set(icons)
    foreach(size 16 22 24 32 48 64 128 256)
        set(icon ${packaging_out}/icons/${size}x${size}/${TAVRIN_LOG_APP_ID}.png)
        add_custom_command(
            OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT_PROGRAM} -w ${size} -h ${size}
                    ${packaging_dir}/${TAVRIN_LOG_APP_ID}.svg -o ${icon}
            DEPENDS ${packaging_dir}/${TAVRIN_LOG_APP_ID}.svg
            VERBATIM)
        list(APPEND icons ${icon})
        install(FILES ${icon}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(icons ALL DEPENDS ${icons})
    install(FILES ${packaging_dir}/${TAVRIN_LOG_APP_ID}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${packaging_dir}/${TAVRIN_LOG_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${packaging_dir}/${TAVRIN_LOG_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Debian's place for them is named after the package, which CMake's DOCDIR is not.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrin-log)
add_custom_command(
    OUTPUT ${packaging_out}/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${packaging_dir}/changelog > changelog.gz
    DEPENDS ${packaging_dir}/changelog
    WORKING_DIRECTORY ${packaging_out}
    VERBATIM)
add_custom_target(changelog ALL DEPENDS ${packaging_out}/changelog.gz)
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin-log)
set(CPACK_PACKAGE_VENDOR "The Tavrin Log developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rebuild a lost VHF/UHF contest log from the others' logs")
set(CPACK_PACKAGE_DESCRIPTION
    "When a station's own contest log is lost, Tavrin Log rebuilds it from the
REG1TEST logs that the other stations of the contest handed in, turning
each QSO around into the missing station's view. It comes as a small
window in Romanian, tavrin-log, and as a command-line companion for batch
work, tavrin-log-cli.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Also in packaging/changelog.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tavrin Log developers <tavrin-log@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary links: xdg-open, which opens a rebuilt log when its name is clicked, and the
# fonts with Arial's measures that the window's fixed layout is drawn for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
