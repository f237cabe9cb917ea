# Fails, saying what to do, when a regenerated resource differs from the
# committed one.  cmake -DREGENERATED=FILE -DCOMMITTED=FILE -P compare.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${REGENERATED} ${COMMITTED}
  RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${COMMITTED} is not what the tools make from the data now (${REGENERATED}).\n"
    "If the change is meant: cmake --build <build> --target update_resources, then commit.")
endif()
