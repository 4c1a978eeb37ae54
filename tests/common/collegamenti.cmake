# cmake -DPROGRAMMA=<executable> -P collegamenti.cmake
# Fails when the program needs libpq, libcurl or libcups at start (readelf
# -d): all three are loaded by the program when first used.
execute_process(COMMAND readelf -d ${PROGRAMMA} OUTPUT_VARIABLE dinamica RESULT_VARIABLE esito)
if(NOT esito EQUAL 0 OR NOT dinamica MATCHES "\\(NEEDED\\)")
  message(FATAL_ERROR "readelf -d ${PROGRAMMA} non riuscito: ${dinamica}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[lib(pq|curl|cups)[^]\n]*\\]" vietate "${dinamica}")
if(vietate)
  message(FATAL_ERROR "${PROGRAMMA} collega all'avvio: ${vietate}")
endif()
message(STATUS "${PROGRAMMA}: né libpq né libcurl né libcups all'avvio")
