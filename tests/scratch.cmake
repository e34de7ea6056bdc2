# Fails naming each test source that builds a path in the temporary
# directory itself instead of asking testing_support::scratch_dir for one.
file(GLOB sources ${DIR}/*.cpp ${DIR}/*.h)
set(found "")
foreach(source IN LISTS sources)
  get_filename_component(name ${source} NAME)
  if(name STREQUAL "capture.cpp")
    continue()  # scratch_dir itself
  endif()
  file(STRINGS ${source} lines REGEX "temp_directory_path")
  if(lines)
    list(APPEND found "${name}: ${lines}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "a fixed folder of the temporary directory, not scratch_dir's:\n${found}")
endif()
