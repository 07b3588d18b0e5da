cmake_policy(SET CMP0007 NEW)   # empty transcript lines stay list elements
# Runs the host offscreen with a script and checks its transcript against an expectation file:
# each non-empty line of EXPECT is a regular expression that must match a line of the transcript,
# in order ("count N REGEX" instead: exactly N transcript lines match REGEX).
#   cmake -DGEVMAP=... -DSCRIPT=... -DEXPECT=... [-DARGS=...] [-DEXIT=N]
#         [-DSOURCE=... -DDB=NAME -DSETTINGS=FILE [-DSQL=FILE] [-DBESIDE=FILE]
#          [-DFRESH=NAME -DFRESH_SEED=FILE]] [-DXPATH_CHECKER=... -DXPATH=FILE] [-DREADER=...]
#         [-DAFTER=...] -P RunTranscript.cmake
# With DB, the demo database NAME is made afresh on the cluster of PGHOST/PGPORT/PGUSER before the
# run and the settings file SETTINGS (which the run gets) is removed; BESIDE is an SQL file that psql
# runs on NAME while the host runs (another session's changes); SQL one that psql runs after it,
# its output following the transcript for the expectations. EXIT is the exit code wanted (0).
# FILES: files the run writes (removed before it), each line of each following the transcript as
# "file <name> <line>", or "file <name> missing". CHECKER and CHECK_SITE: the checker reads the site
# file for the rows the SQL output lists, and its output follows too.
# FRESH: a second database of that name is made afresh beside DB from the schema alone (no demo rows),
# and psql runs FRESH_SEED on it before the run (what an operator sets up first: regions, a user);
# the SQL file reaches it by "\connect :fresh". XPATH_CHECKER and XPATH: the checker reads the XML
# files that XPATH names (its lines "label file expression") and its output follows the transcript.
# READER: a program run as "READER FOLDER FILE..." on the FILES that exist (FOLDER a scratch folder
# of its own); its output follows the files' lines. AFTER: a command (a list) run last, its output
# following.
set(extra ${ARGS})   # a list: "--lang;1"
if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()

function(run_psql_on database file out_var)
  execute_process(COMMAND psql -X -q -At -v ON_ERROR_STOP=1 -v fresh=${FRESH} -d ${database} -f ${file}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "psql -f ${file} on ${database} failed (${rc}):\n${out}${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# Runs a checker with its arguments; its output follows the transcript.
macro(append_checked checker)
  execute_process(COMMAND ${checker} ${ARGN} OUTPUT_VARIABLE check_out ERROR_VARIABLE check_err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${checker} ${ARGN} failed (${rc}):\n${check_out}${check_err}")
  endif()
  string(APPEND out "${check_out}")
endmacro()

# Makes the database NAME afresh by scripts/db create with its further arguments.
function(make_database name)
  execute_process(COMMAND dropdb --if-exists ${name} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dropdb ${name}: ${err}")
  endif()
  execute_process(COMMAND ${SOURCE}/scripts/db create ${name} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scripts/db create ${name} ${ARGN}: ${out}${err}")
  endif()
endfunction()

if(DB)
  file(REMOVE ${SETTINGS})
  make_database(${DB} --demo)
  list(APPEND extra --settings ${SETTINGS})
endif()
if(FRESH)
  # The roles are the cluster's, made with the demo database: these passwords are the ones they have.
  set(ENV{QORVELL_TESTCONNECT_PASSWORD} Kp93vRt2Lx81Qw0z)
  set(ENV{QORVELL_ROLE_PASSWORD} qve)
  make_database(${FRESH})
  run_psql_on(${FRESH} ${FRESH_SEED} seed_out)
endif()

if(XPATH)
  # The XML files the checks read are the run's own: none is left from an earlier run.
  file(STRINGS ${XPATH} checks)
  foreach(check IN LISTS checks)
    if(check MATCHES "^[^# ]+ ([^ ]+) ")
      file(REMOVE ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
foreach(written IN LISTS FILES)
  file(REMOVE ${written})
endforeach()

set(host ${GEVMAP} --offscreen --script ${SCRIPT} ${extra})
if(BESIDE)
  # A pipeline runs both at once; psql writes nothing into the host's input.
  execute_process(COMMAND psql -X -q -At -v ON_ERROR_STOP=1 -d ${DB} -o /dev/null -f ${BESIDE} COMMAND ${host}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULTS_VARIABLE codes TIMEOUT 120)
  list(GET codes 0 beside_rc)
  list(GET codes 1 rc)
  if(NOT beside_rc EQUAL 0)
    message(FATAL_ERROR "psql -f ${BESIDE} beside the host failed (${beside_rc})\n${out}\n${err}")
  endif()
else()
  execute_process(COMMAND ${host} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
endif()
if(NOT rc EQUAL EXIT)
  message(FATAL_ERROR "gevmap exited with ${rc}, not ${EXIT}\n${out}\n${err}")
endif()
if(SQL)
  run_psql_on(${DB} ${SQL} sql_out)
  string(APPEND out "${sql_out}")
  if(CHECKER)
    file(WRITE ${CHECK_SITE}.rows "${sql_out}")
    append_checked(${CHECKER} ${CHECK_SITE} ${CHECK_SITE}.rows)
  endif()
endif()
if(XPATH)
  append_checked(${XPATH_CHECKER} ${XPATH})
endif()
foreach(written IN LISTS FILES)
  get_filename_component(name ${written} NAME)
  if(EXISTS ${written})
    # Read as bytes: the records may hold code page 1251 texts.
    file(READ ${written} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REGEX REPLACE "\n$" "" content "${content}")
    string(REPLACE ";" "\\;" content "${content}")
    string(REPLACE "\n" ";" records "${content}")
    foreach(record IN LISTS records)
      string(APPEND out "file ${name} ${record}\n")
    endforeach()
  else()
    string(APPEND out "file ${name} missing\n")
  endif()
endforeach()

if(READER)
  set(present)
  foreach(written IN LISTS FILES)
    if(EXISTS ${written})
      list(APPEND present ${written})
    endif()
  endforeach()
  if(present)
    # The working folder of the test: its build folder.
    get_filename_component(reader_folder ${EXPECT} NAME_WE)
    set(reader_folder ${CMAKE_CURRENT_BINARY_DIR}/${reader_folder}.read)
    file(REMOVE_RECURSE ${reader_folder})
    append_checked(${READER} ${reader_folder} ${present})
  endif()
endif()

if(AFTER)
  append_checked(${AFTER})
endif()

string(REPLACE ";" "\\;" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
file(STRINGS ${EXPECT} expectations ENCODING UTF-8)
set(position 0)
list(LENGTH lines total)
foreach(expectation IN LISTS expectations)
  if(expectation MATCHES "^count ([0-9]+) (.*)$")
    set(wanted ${CMAKE_MATCH_1})
    set(regex "${CMAKE_MATCH_2}")
    set(found 0)
    foreach(line IN LISTS lines)
      if(line MATCHES "${regex}")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
    if(NOT found EQUAL wanted)
      message(FATAL_ERROR "expected ${wanted} lines matching '${regex}', found ${found}\n${out}\n${err}")
    endif()
    continue()
  endif()
  set(matched FALSE)
  while(position LESS total)
    list(GET lines ${position} line)
    math(EXPR position "${position} + 1")
    if(line MATCHES "${expectation}")
      set(matched TRUE)
      break()
    endif()
  endwhile()
  if(NOT matched)
    message(FATAL_ERROR "no line matching '${expectation}' in order\n${out}\n${err}")
  endif()
endforeach()
