#pragma once
// Centimetre positions of the prints turned into points or pixels.
#include <QString>

namespace ConversionePixelCM {

// `cm` is written with a decimal comma whatever the system locale ("17,2",
// "-1", "23"); the result is cm / 2.54 * resolution truncated toward zero
// ("17,2" at 72 gives 487). A text of any other form counts as 0.
qint64 CalcoloPixelDaCM(const QString& cm, qint64 resolution);

} // namespace ConversionePixelCM
