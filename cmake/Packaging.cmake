# The Debian package (cmake --build build --target package) and the installation medium
# (cmake --build build --target cd-image).
include(GNUInstallDirs)

set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipe MEDRA <equipe@medra.org.br>")

foreach(program medra medra-cli serversetup)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Relocations read-only and bound at start, as Debian builds its programs.
    target_link_options(${program} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
endforeach()
install(FILES packaging/medra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/medra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages and the change log go compressed as Debian wants them: gzip -9, no time stamp.
set(docs ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/changelog.in ${docs}/changelog @ONLY)
set(compressed)
foreach(page medra medra-cli serversetup)
  configure_file(packaging/man/${page}.1 ${docs}/${page}.1 COPYONLY)
  list(APPEND compressed ${docs}/${page}.1.gz)
endforeach()
list(APPEND compressed ${docs}/changelog.gz)
foreach(file ${compressed})
  string(REGEX REPLACE "\\.gz$" "" plain ${file})
  add_custom_command(OUTPUT ${file} COMMAND gzip -9nfk ${plain} DEPENDS ${plain} VERBATIM)
endforeach()
add_custom_target(package-docs ALL DEPENDS ${compressed})
install(FILES ${docs}/medra.1.gz ${docs}/medra-cli.1.gz ${docs}/serversetup.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${docs}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/medra)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME medra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME medra)
set(CPACK_PACKAGE_VENDOR "MEDRA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "acompanhamento do incentivo à assistência farmacêutica básica")
# One text, its lines shorter than 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Recursos pactuados, movimento mensal, medicamentos adquiridos e\n"
       "comprovação, fechamento e exportação de meses, importação estadual,\n"
       "relatórios e gráficos. Traz também medra-cli, o mesmo pela linha de\n"
       "comando, e serversetup, que instala o servidor Firebird.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips, in the package's staging folder (cmake/StripPrograms.cmake).
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/StripPrograms.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries the programs link come from dpkg-shlibdeps; these are loaded at run time: Qt's
# platform plugins, Firebird's embedded engine and the reports' font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, firebird3.0-server-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(TARGET setup AND TARGET serversetup)
  add_custom_target(cd-image
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -DSETUP=$<TARGET_FILE:setup> -DSERVERSETUP=$<TARGET_FILE:serversetup>
            -P ${CMAKE_SOURCE_DIR}/cmake/CdImage.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    USES_TERMINAL)
  add_dependencies(cd-image setup serversetup medra medra-cli package-docs)
endif()
