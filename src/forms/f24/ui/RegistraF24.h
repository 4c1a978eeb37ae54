#pragma once
// Start-up registration of the ordinary F24 area: how another area opens a
// stored form in the F24 window ("Vedi", the stored-form lists) and how a
// stored form prints without a window (batch printing), both under the
// table `deleghef24`.

void registraModuloF24();
