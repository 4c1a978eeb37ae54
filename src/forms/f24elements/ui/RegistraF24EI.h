#pragma once
// Registers the F24 with identification elements with the rest of the
// program at start-up: the opener of its stored forms (its window, loading
// the form) and the printable family its batch prints go through, drawn by
// the same code the window prints with.
void registraModuloF24EI();
