#pragma once
// The journals of a file chosen for a restore, copied beside the restore's
// copy so that SQLite, opening the copy, finds what any reader of the chosen
// file finds: the rows still in its "-wal", and a transaction that its
// "-journal" left pending, to be rolled back. The "-shm" is never copied
// (SQLite rebuilds it from the "-wal"), and nothing beside the chosen file is
// written or removed.
#include <QString>

namespace DiariScelto {

// Copies "<scelto>-wal" and "<scelto>-journal", those that are files, to the
// same names beside `copia`, written to the disk. A rollback journal that
// names a super-journal (a transaction over several databases) is taken as
// SQLite takes it, without SQLite ever reaching that other file: when the
// super-journal is there, the transaction is pending and the journal is
// copied without the name (the copy rolls back); when it is gone, the
// transaction committed and the journal is not copied. On failure `errore`
// says why and what was copied is removed.
bool copia(const QString& scelto, const QString& copia, QString* errore);

// Where the super-journal's name begins at the end of the rollback journal
// `diario`, with that name in `nome`; -1 when the journal names none.
qint64 superDiario(const QString& diario, QString* nome);

} // namespace DiariScelto
