# The Windows zip that scripts/package-windows.sh writes: tavrin-log-cli.exe and contest-gen.exe in
# bin\, statically linked, and a short text on their use at the top.
include(GNUInstallDirs)
install(TARGETS contest-gen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavrin-log)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Rebuilds a lost VHF/UHF contest log from the logs the other stations handed in")
set(CPACK_PACKAGE_FILE_NAME "tavrin-log-${PROJECT_VERSION}-windows-x86_64")
set(CPACK_STRIP_FILES ON)
include(CPack)
