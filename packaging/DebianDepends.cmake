# Read by cpack: the package's Depends are what the built program needs, as the package check of
# the tests finds it (one list, derived, never kept by hand).
if(CPACK_GENERATOR STREQUAL "DEB")
  execute_process(
    COMMAND /usr/bin/python3 ${CPACK_MAPPENLUPE_SOURCE_DIR}/tests/packages/check_packages.py
            --depends ${CPACK_MAPPENLUPE_SOURCE_DIR} ${CPACK_MAPPENLUPE_PROGRAM}
    OUTPUT_VARIABLE depends
    ERROR_VARIABLE problems
    RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR depends STREQUAL "")
    message(FATAL_ERROR "The package's Depends could not be found:\n${problems}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
  message(STATUS "Depends: ${depends}")
endif()
