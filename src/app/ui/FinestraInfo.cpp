#include "app/ui/FinestraInfo.h"

#include "app/ui/Istanza.h"

FinestraInfo* FinestraInfo::istanza() { return Istanza<FinestraInfo>::ottieni(); }
FinestraInfo* FinestraInfo::aperta() { return Istanza<FinestraInfo>::aperta(); }
FinestraInfo::FinestraInfo() { setWindowTitle(QStringLiteral("About")); }
