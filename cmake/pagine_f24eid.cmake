# The page images of the F24 with identification elements.
brivon_pagine_modulo(f24eid ${CMAKE_SOURCE_DIR}/tools/pagine_f24/modello_f24eid.tsv
  ModF24ID1.jpg ModF24ID2.jpg ModF24ID3.jpg)
