#pragma once
// Start-up registration of the F23 area: the opener of stored F23 forms
// ("deleghef23") and its printable family for batch printing.
void registraModuloF23();
