# Run by CPack on its staging folder: the programs lose their symbols and the sections that
# only the build needed (.comment, .note), as Debian's own packages do.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
foreach(program ${programs})
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
