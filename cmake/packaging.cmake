# Manual pages, documents and the Debian package, laid out as Debian lays out
# a package of its own, for every program of KIT_PROGRAMS and every page of
# docs/man.

# Manual pages, compressed as Debian does (gzip -9n: no name, no time stamp).
# A page that is a link to another (the comparators share one) becomes a link
# to that page's compressed file, so that `man -l` opens it from anywhere.
file(GLOB kit_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
set(kit_man_dir ${PROJECT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${kit_man_dir})
set(kit_compressed_pages)
foreach(page IN LISTS kit_man_pages)
  get_filename_component(name ${page} NAME)
  if(IS_SYMLINK ${page})
    file(READ_SYMLINK ${page} target)
    file(CREATE_LINK ${target}.gz ${kit_man_dir}/${name}.gz SYMBOLIC)
  else()
    add_custom_command(OUTPUT ${kit_man_dir}/${name}.gz
                       COMMAND gzip -9n -c ${page} > ${kit_man_dir}/${name}.gz
                       DEPENDS ${page} VERBATIM)
    list(APPEND kit_compressed_pages ${kit_man_dir}/${name}.gz)
  endif()
endforeach()

# The changelog as Debian ships it.
set(kit_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${kit_changelog}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${kit_changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
add_custom_target(kit_package_files ALL DEPENDS ${kit_compressed_pages} ${kit_changelog})

install(DIRECTORY ${kit_man_dir}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documents keep the source tree's layout, so that their links hold:
# README.md, docs/*.md with the pictures they show, and the examples that
# the manual pages cite.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${kit_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN man EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Static programs are the kit's choice for judge machines; lintian is told so.
if(KIT_LINK_STATIC)
  string(CONCAT kit_overrides "# A judging system starts these programs once per test of every submission:\n"
                    "# linked statically, they spare the dynamic loader's work and run on judge\n"
                    "# machines with another C++ runtime.\n")
  foreach(program IN LISTS KIT_PROGRAMS)
    string(APPEND kit_overrides "${KIT_PACKAGE_NAME}: statically-linked-binary [usr/bin/${program}]\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/lintian-overrides "${kit_overrides}")
  install(FILES ${PROJECT_BINARY_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${KIT_PACKAGE_NAME})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KIT_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Register-machine judging kit")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checker, runner and answer comparators for a register-machine task")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/cmake/debian/description)
# No person: the project itself, under a domain reserved for addresses that
# reach no one, until the project has one of its own.
set(CPACK_PACKAGE_CONTACT "Register-machine judging kit <kit@regmachine-judging-kit.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# CPack names this machine's architecture; a cross build's package is the
# target's (Debian's name for CMAKE_SYSTEM_PROCESSOR).
if(CMAKE_CROSSCOMPILING AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(kit_debian_architectures x86_64=amd64 aarch64=arm64 arm64=arm64 i686=i386 armv7l=armhf riscv64=riscv64
                               ppc64le=ppc64el s390x=s390x)
  foreach(pair IN LISTS kit_debian_architectures)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 processor)
    if(processor STREQUAL CMAKE_SYSTEM_PROCESSOR)
      list(GET pair 1 CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    endif()
  endforeach()
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(WARNING "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}: "
                    "set CPACK_DEBIAN_PACKAGE_ARCHITECTURE for the package")
  endif()
endif()
# Static programs need no libraries; a dynamic build asks dpkg-shlibdeps.
if(NOT KIT_LINK_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
