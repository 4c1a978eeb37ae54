# The F23's page images, drawn from its layout table by the program's own
# page-image generator; cmake/pagine_f24.cmake defines the function.
include(${CMAKE_CURRENT_LIST_DIR}/pagine_f24.cmake)
brivon_pagine_modulo(f23 ${CMAKE_SOURCE_DIR}/tools/f23/modello_f23.tsv
  nuovof23c.jpg nuovof23c2.jpg nuovof23c3.jpg)
