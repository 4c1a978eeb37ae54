# The three page images of the ordinary F24, drawn at build time by our own
# generator from the layout table tools/pagine_f24/modello_f24.tsv and
# compiled into the core's resources as ":/immagini/Nf24icimodc*.jpg".
add_executable(brivon_pagine_f24 ${CMAKE_SOURCE_DIR}/tools/pagine_f24/main.cpp)
target_link_libraries(brivon_pagine_f24 PRIVATE brivon_settings Qt6::Gui)

set(PAGINE_F24_DIR ${CMAKE_BINARY_DIR}/immagini_f24)
set(PAGINE_F24_TABELLA ${CMAKE_SOURCE_DIR}/tools/pagine_f24/modello_f24.tsv)
set(PAGINE_F24_FILE Nf24icimodc.jpg Nf24icimodc2.jpg Nf24icimodc3.jpg)
list(TRANSFORM PAGINE_F24_FILE PREPEND ${PAGINE_F24_DIR}/ OUTPUT_VARIABLE PAGINE_F24_USCITE)

add_custom_command(
  OUTPUT ${PAGINE_F24_USCITE}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:brivon_pagine_f24> ${PAGINE_F24_TABELLA} ${PAGINE_F24_DIR} 200
  DEPENDS brivon_pagine_f24 ${PAGINE_F24_TABELLA}
  COMMENT "Disegno delle pagine del modello F24"
  VERBATIM)
set_source_files_properties(${PAGINE_F24_USCITE} PROPERTIES GENERATED TRUE)

qt_add_resources(brivon_core immagini_f24
  PREFIX "/immagini"
  BASE ${PAGINE_F24_DIR}
  FILES ${PAGINE_F24_USCITE})
