# The simplified F24: its page image, drawn at build time from its layout
# table, and the check that its window's form matches its control table
# (python3 tools/f24/genera_ui.py f24sempl).
brivon_pagine_modulo(f24sempl ${CMAKE_SOURCE_DIR}/tools/pagine_f24/modello_f24sempl.tsv F24sempl.jpg)

find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME finestra_f24sempl_form_aggiornato
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/f24/genera_ui.py f24sempl --controlla)
endif()
