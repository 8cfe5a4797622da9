# Manual pages, documents and the Debian package.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/man/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 FILES_MATCHING PATTERN "*.1")
install(FILES ${PROJECT_SOURCE_DIR}/docs/machine-language.md ${PROJECT_SOURCE_DIR}/docs/judging.md
              ${PROJECT_SOURCE_DIR}/docs/assembly.md ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME regmachine-judging-kit)
set(CPACK_PACKAGE_VENDOR "Register-machine judging kit developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scoring checker, local runner and answer comparators for a register-machine contest task")
set(CPACK_PACKAGE_CONTACT "judging-kit maintainers <kit@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Static programs need no libraries; a dynamic build asks dpkg-shlibdeps.
if(NOT KIT_STATIC OR KIT_SANITIZE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
