# The F24 window's form is written from its control table by a script of the
# project and committed with it; this test fails when the table was changed
# and the form was not written again (python3 tools/f24/genera_ui.py).
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME finestra_f24_form_aggiornato
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/f24/genera_ui.py --controlla)
endif()
