#pragma once
// A failure the user reads: first the Italian sentence of the action that
// failed, then the text the database engine (SQLite, the PostgreSQL client)
// gave, which is in English and alone would not say what went wrong. The
// support windows and the version check keep their own sentences in their
// areas.
#include <QString>

#include "app/DbError.h"

namespace TestiErrore {

inline QString conMotivo(const QString& frase, const QString& testoMotore)
{
    const QString motivo = testoMotore.trimmed();
    return motivo.isEmpty() ? frase : frase + QLatin1Char(' ') + motivo;
}

// For a storage failure: the program's own sentences alone, the engine's
// texts after `frase`.
inline QString perUtente(const QString& frase, const DbError& e)
{
    return e.proprio() ? e.testo() : conMotivo(frase, e.testo());
}

inline QString archiviazione() { return QStringLiteral("Archiviazione non riuscita:"); }
inline QString modifica() { return QStringLiteral("Modifica non riuscita:"); }
inline QString eliminazione() { return QStringLiteral("Eliminazione non riuscita:"); }
inline QString caricamento() { return QStringLiteral("Caricamento non riuscito:"); }
inline QString ricerca() { return QStringLiteral("Ricerca non riuscita:"); }
inline QString letturaElenco() { return QStringLiteral("Lettura dell'elenco non riuscita:"); }
inline QString importazione() { return QStringLiteral("Importazione non eseguita:"); }
inline QString stampa() { return QStringLiteral("Stampa non eseguita:"); }
inline QString aggiornamentoArchivio() { return QStringLiteral("Aggiornamento dell'archivio non riuscito:"); }

} // namespace TestiErrore
