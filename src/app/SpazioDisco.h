#pragma once
// A write the disk takes no more: a full disk, a quota reached, or a file
// grown to the size limit of the process (`ulimit -f`). Each is told with the
// one text of a full disk, wherever the program writes: its own copies, and
// SQLite's writes (the restore, the backup, "Rimetti i dati", the stores).
#include <QString>

namespace SpazioDisco
{

// Why a write failed with the system's error `e`: the full disk's text
// (FileArchivio::testoSpazioEsaurito()) for no room, ENOSPC, EDQUOT and
// EFBIG; the system's own text otherwise.
QString motivoScrittura(int e);

// The text of a database error as the user reads it: SQLite's text of a full
// disk becomes the full disk's text; every other text stays as it is.
QString testoMotore(const QString& testo);

// Once, first thing at the program's start, before any thread: a write past
// the file-size limit fails with EFBIG instead of ending the process with
// SIGXFSZ, and SQLite takes that failure for a full disk (SQLITE_FULL), as
// it does ENOSPC.
void preparaProcesso();

} // namespace SpazioDisco
