include_guard(GLOBAL)
# The page images of the printed forms, drawn at build time by our own
# generator from each form's layout table and compiled into the core's
# resources under ":/immagini/<name>".
add_executable(brivon_pagine_f24 ${CMAKE_SOURCE_DIR}/tools/pagine_f24/main.cpp)
target_link_libraries(brivon_pagine_f24 PRIVATE brivon_settings Qt6::Gui)

# brivon_pagine_modulo(ID TABLE NAME1 [NAME2 ...]): page k of TABLE becomes
# ":/immagini/NAMEk".
function(brivon_pagine_modulo id tabella)
  set(dir ${CMAKE_BINARY_DIR}/immagini_${id})
  set(nomi ${ARGN})
  list(TRANSFORM nomi PREPEND ${dir}/ OUTPUT_VARIABLE uscite)
  add_custom_command(
    OUTPUT ${uscite}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:brivon_pagine_f24> ${tabella} ${dir} 200 ${ARGN}
    DEPENDS brivon_pagine_f24 ${tabella}
    COMMENT "Disegno delle pagine del modello ${id}"
    VERBATIM)
  set_source_files_properties(${uscite} PROPERTIES GENERATED TRUE)
  qt_add_resources(brivon_core immagini_${id}
    PREFIX "/immagini"
    BASE ${dir}
    FILES ${uscite})
endfunction()

brivon_pagine_modulo(f24 ${CMAKE_SOURCE_DIR}/tools/pagine_f24/modello_f24.tsv
  Nf24icimodc.jpg Nf24icimodc2.jpg Nf24icimodc3.jpg)
