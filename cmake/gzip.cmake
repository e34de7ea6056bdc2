# Installs the file `source` as <its name>.gz into `destination`, the way
# Debian wants manual pages and changelogs: compressed with gzip -9n, so
# that the file holds neither a name nor a time and the same source always
# gives the same bytes. Where there is no gzip the file goes in as it is.
find_program(DIFFTHREAD_GZIP gzip)
function(diffthread_install_gzipped source destination)
  if(NOT DIFFTHREAD_GZIP)
    install(FILES ${source} DESTINATION ${destination})
    return()
  endif()
  get_filename_component(name ${source} NAME)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/gzip/${name})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${DIFFTHREAD_GZIP} -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "diffthread_gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${destination})
endfunction()
