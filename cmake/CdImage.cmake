# Lays out the installation medium in BINARY_DIR/cd-image: the launcher at its root, the
# installer in INSTALL, the MEDRA package and serversetup beside them, and in firebird/ the
# database server's packages with everything they depend on, so that serversetup installs the
# server from the medium alone.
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

# apt downloads as for a machine with nothing installed (an empty package status), so the
# folder holds every dependency whatever this machine has; the downloads are checked against
# the archive's signatures. The folder's index lets apt use it as a package source.
set(download ${BINARY_DIR}/cd-image-download)
file(REMOVE_RECURSE ${download})
file(MAKE_DIRECTORY ${download}/archives/partial ${image}/firebird)
file(TOUCH ${download}/status)
execute_process(
  COMMAND apt-get install -q -y --download-only --no-install-recommends
          -o Dir::State::status=${download}/status -o Dir::Cache::archives=${download}/archives
          -o Debug::NoLocking=1 firebird3.0-server
  COMMAND_ERROR_IS_FATAL ANY)
file(GLOB server_packages ${download}/archives/*.deb)
file(COPY ${server_packages} DESTINATION ${image}/firebird)
file(REMOVE_RECURSE ${download})
execute_process(COMMAND dpkg-scanpackages --multiversion . /dev/null
                WORKING_DIRECTORY ${image}/firebird
                OUTPUT_FILE ${image}/firebird/Packages
                ERROR_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Installation medium: ${image}")
