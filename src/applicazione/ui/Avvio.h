#pragma once
// The program's start-up steps once its application object exists and before
// any window is built: the program's own style, its names, the toolkit's
// texts in Italian, the support texts for the system's language, and the real
// seam of message boxes and dialogs. main() calls it; nothing else of the
// start is left in main() but the order of the objects that live through the
// run.
#include <QLocale>

// `lingua` is the system's language (QLocale::system() at the real start).
void preparaApplicazione(const QLocale& lingua);
