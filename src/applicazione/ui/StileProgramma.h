#pragma once
// The program's own style. The controls of every window are placed once, in
// window coordinates, for the tab pages and frames of Fusion; another style
// (the desktop's, or one named by QT_STYLE_OVERRIDE) gives the tab pages
// another origin and would move every control on a tab. So the program uses
// Fusion whatever the desktop runs.

// Sets Fusion as the application's style; call it once the application
// object exists and before any window is built.
void impostaStileProgramma();
