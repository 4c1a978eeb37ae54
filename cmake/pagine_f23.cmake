# The F23's page images, drawn from its layout table by the program's own
# page-image generator; cmake/pagine_f24.cmake defines the function.
include(${CMAKE_CURRENT_LIST_DIR}/pagine_f24.cmake)
brivon_pagine_modulo(f23 ${CMAKE_SOURCE_DIR}/tools/f23/modello_f23.tsv
  nuovof23c.jpg nuovof23c2.jpg nuovof23c3.jpg)

# The table is written by tools/f23/modello_f23.py; this test fails when the
# script was changed and the table was not written again.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME modello_f23_tabella_aggiornata
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/f23/modello_f23.py --controlla)
endif()
