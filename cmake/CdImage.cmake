# Lays out the installation medium in BINARY_DIR/cd-image: the launcher at its root, the
# installer in INSTALL, the MEDRA package and serversetup beside them.
set(image ${BINARY_DIR}/cd-image)
file(REMOVE_RECURSE ${image})
file(MAKE_DIRECTORY ${image}/INSTALL)
file(GLOB packages ${BINARY_DIR}/package/medra_*.deb)
if(NOT packages)
  message(FATAL_ERROR "no MEDRA package in ${BINARY_DIR}/package")
endif()
file(COPY ${SETUP} ${SERVERSETUP} ${packages} DESTINATION ${image})
file(COPY ${SOURCE_DIR}/packaging/install-setup.sh DESTINATION ${image}/INSTALL)
file(RENAME ${image}/INSTALL/install-setup.sh ${image}/INSTALL/setup)
message(STATUS "Installation medium: ${image}")
