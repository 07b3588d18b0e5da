# Makes the demo database NAME afresh on the cluster of PGHOST/PGPORT/PGUSER, and removes the
# settings file INI that an earlier run wrote.
#   cmake -DSOURCE=... -DNAME=... -DINI=... -P DemoDatabase.cmake
file(REMOVE ${INI})
execute_process(COMMAND dropdb --if-exists ${NAME} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dropdb ${NAME}: ${err}")
endif()
execute_process(COMMAND ${SOURCE}/scripts/db create ${NAME} --demo RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripts/db create ${NAME} --demo: ${out}${err}")
endif()
