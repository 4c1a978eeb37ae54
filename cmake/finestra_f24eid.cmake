# The form of the F24 with identification elements is written from its
# control table by the project's form script; this test fails when the table
# was changed and the form was not written again.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME finestra_f24eid_form_aggiornato
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/f24/genera_ui.py --controlla
                   --tabella ${CMAKE_SOURCE_DIR}/tools/f24elements/controlli_f24eid.tsv
                   --uscita ${CMAKE_SOURCE_DIR}/src/forms/f24elements/ui/FinestraNuovoF24EI.ui
                   --classe FinestraNuovoF24EI)
endif()
