#pragma once
// Version data of the application, fixed when the program is built.
#include <QString>

namespace Versione {
inline constexpr int MajorVersion = 2022;
inline constexpr int MinorVersion = 12;
inline constexpr int BugVersion = 1;
inline constexpr int NonReleaseVersion = 139; // build number
inline constexpr int StageCode = 3;           // final release
inline QString ShortVersion() { return QStringLiteral("2022.12.1"); }
inline QString LongVersion() { return QStringLiteral("2022.12.1 © Dravonte"); }
inline QString NomeProgramma() { return QStringLiteral("Brivon"); }
} // namespace Versione
