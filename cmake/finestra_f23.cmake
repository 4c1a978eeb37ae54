# The F23 window's form is written from its control table by the project's
# form script; this test fails when the table was changed and the form was not
# written again (python3 tools/f24/genera_ui.py f23).
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME finestra_f23_form_aggiornato
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/f24/genera_ui.py f23 --controlla)
endif()
