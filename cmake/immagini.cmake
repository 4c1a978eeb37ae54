# The program's own pictures (navigation icons, about-box banner, logo) are
# drawn at build time by a small Qt tool and compiled into brivon_core as
# resources under ":/immagini".
add_executable(brivon_immagini ${CMAKE_SOURCE_DIR}/tools/immagini/main.cpp)
target_link_libraries(brivon_immagini PRIVATE brivon_settings Qt6::Gui)

set(BRIVON_IMMAGINI_DIR ${CMAKE_BINARY_DIR}/immagini)
set(BRIVON_IMMAGINI_APP folder.png books.png ritagliof24.png logobrivon.png)
list(TRANSFORM BRIVON_IMMAGINI_APP PREPEND ${BRIVON_IMMAGINI_DIR}/ OUTPUT_VARIABLE BRIVON_IMMAGINI_APP_FILE)

add_custom_command(
  OUTPUT ${BRIVON_IMMAGINI_APP_FILE}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:brivon_immagini> ${BRIVON_IMMAGINI_DIR}
  DEPENDS brivon_immagini
  COMMENT "Drawing the program's pictures"
  VERBATIM)

set_source_files_properties(${BRIVON_IMMAGINI_APP_FILE} PROPERTIES GENERATED TRUE)

qt_add_resources(brivon_core immagini_app
  PREFIX "/immagini"
  BASE ${BRIVON_IMMAGINI_DIR}
  FILES ${BRIVON_IMMAGINI_APP_FILE})
