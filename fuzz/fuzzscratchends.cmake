# However a run of a fuzz target ends, its scratch folder goes (fuzzscratch.h):
#   cmake -DPROGRAM=<target> -DCORPUS=<seed folder> -DWORK=<folder> -P fuzzscratchends.cmake
# The target is copied under a name of its own, so that no replay of the same
# target running beside this test is mistaken for a leftover. It replays its
# seeds and then ends as a fuzzing run can end without its exit handlers
# (the replay driver's FERRO_REPLAY_END): by _Exit (libFuzzer's timeout,
# memory limit and findings), abort, a crash report, Ctrl-C and kill. After
# each end no folder of it may be left. Then a folder that a run of the same
# name left before, whose process is gone, is removed by the next run.
cmake_minimum_required(VERSION 3.21)
foreach(v PROGRAM CORPUS WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "fuzzscratchends.cmake needs -D${v}=...")
  endif()
endforeach()
set(shm /dev/shm)
if(NOT IS_DIRECTORY ${shm})
  message(STATUS "no ${shm}: the scratch folders are in the temporary folder, which the replays check")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/tmp)
set(name fuzz_scratch_ends_probe)
file(COPY_FILE ${PROGRAM} ${WORK}/${name})
set(ENV{HOME} ${WORK}/home)
set(ENV{TMPDIR} ${WORK}/tmp)

function(folders_of out)
  file(GLOB found LIST_DIRECTORIES true ${shm}/ferro-fuzz-${name}-* ${shm}/${name}*)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A folder whose process no longer runs (no process has this number).
set(stale ${shm}/ferro-fuzz-${name}-2147483646)
file(MAKE_DIRECTORY ${stale})
file(WRITE ${stale}/left "left by an ended run\n")

foreach(how normal exit abort segv int kill)
  if(how STREQUAL "normal")
    unset(ENV{FERRO_REPLAY_END})
  else()
    set(ENV{FERRO_REPLAY_END} ${how})
  endif()
  execute_process(COMMAND ${WORK}/${name} ${CORPUS} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
  if(how STREQUAL "normal")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the replay failed: ${result}\n${err}")
    endif()
    if(EXISTS ${stale})
      message(FATAL_ERROR "the folder of an ended run, ${stale}, is still there after the next run")
    endif()
  elseif(result EQUAL 0)
    message(FATAL_ERROR "FERRO_REPLAY_END=${how} did not end the replay: ${err}")
  endif()
  # The watcher removes the folder just after the end.
  foreach(attempt RANGE 50)
    folders_of(left)
    if(NOT left)
      break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.2)
  endforeach()
  if(left)
    file(REMOVE_RECURSE ${left})
    message(FATAL_ERROR "a run that ended by ${how} left ${left}")
  endif()
  message(STATUS "ended by ${how} (${result}): nothing left")
endforeach()
file(REMOVE_RECURSE ${WORK})
