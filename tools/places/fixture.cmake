# Runs zena_places on the fixture and compares its output with the
# expected list.  cmake -DTOOL=zena_places -DFIXTURE=DIR -DOUT=FILE -P fixture.cmake
execute_process(COMMAND ${TOOL} ${FIXTURE}/cities500.txt ${FIXTURE}/cities.json
                        ${FIXTURE}/admin1.json ${FIXTURE}/countries.json
                        ${FIXTURE}/country_names ${FIXTURE}/place_names ${OUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zena_places failed on the fixture (status ${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${FIXTURE}/expected.txt
  RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "zena_places made ${OUT}, which is not ${FIXTURE}/expected.txt")
endif()
