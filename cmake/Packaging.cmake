# The Debian package (cmake --build build --target package) and the installation medium
# (cmake --build build --target cd-image).
include(GNUInstallDirs)

foreach(program medra medra-cli serversetup)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES packaging/medra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/medra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME medra)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "MEDRA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "acompanhamento do incentivo à assistência farmacêutica básica")
set(CPACK_PACKAGE_DESCRIPTION
    "Recursos pactuados, movimento mensal, medicamentos adquiridos e comprovação, "
    "fechamento e exportação de meses, importação estadual, relatórios e gráficos.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "MEDRA <medra@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries the programs link come from dpkg-shlibdeps; these are loaded at run time: Qt's
# platform plugins and Firebird's embedded engine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, firebird3.0-server-core, libfbclient2")
include(CPack)

if(TARGET setup AND TARGET serversetup)
  add_custom_target(cd-image
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -DSETUP=$<TARGET_FILE:setup> -DSERVERSETUP=$<TARGET_FILE:serversetup>
            -P ${CMAKE_SOURCE_DIR}/cmake/CdImage.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    USES_TERMINAL)
  add_dependencies(cd-image setup serversetup medra medra-cli)
endif()
