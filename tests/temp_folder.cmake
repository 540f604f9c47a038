# The tests' temporary directory: STEP=setup empties it before the tests; STEP=check fails when a test
# left anything in it, or when a test or fuzz source names /tmp itself instead of going through $TMPDIR.
#   cmake -DDIR=<folder> -DSRC=<source dir> -DSTEP=setup|check -P temp_folder.cmake
if(STEP STREQUAL "setup")
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
  return()
endif()
file(GLOB left RELATIVE "${DIR}" "${DIR}/*" "${DIR}/.*")
if(left)
  message(FATAL_ERROR "tests left these behind in ${DIR}: ${left}")
endif()
file(GLOB_RECURSE sources "${SRC}/tests/*.cpp" "${SRC}/tests/*.h" "${SRC}/fuzz/*.cpp")
foreach(f ${sources})
  file(STRINGS "${f}" hits REGEX "\"/tmp")
  if(hits)
    message(FATAL_ERROR "${f} names /tmp; make temporary folders with testsupport::TempFolder: ${hits}")
  endif()
endforeach()
