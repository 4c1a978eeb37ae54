#pragma once
// Start-up registration of every form area: how each opens its stored forms
// for the other areas and how each prints them without a window.

void registraAreeModulo();
