#pragma once
// The one error type of storage code: it carries the database's own text,
// which window code shows in a message box (a full disk, or a file grown to
// the size limit, in the program's words: SpazioDisco::testoMotore()).
#include <QString>
#include <stdexcept>

#include "app/SpazioDisco.h"

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& testo, const QString& codice = {})
        : std::runtime_error(testo.toStdString()), m_testo(SpazioDisco::testoMotore(testo)), m_codice(codice) {}
    const QString& testo() const { return m_testo; }
    // The driver's own error code when there is one (SQLite: "5" busy, "6"
    // locked), to tell a file held by another program from a damaged one.
    const QString& codice() const { return m_codice; }

    // A whole sentence of the program's own (a tax code already stored, ids
    // run out), shown as it is; the engine's texts are shown after the
    // sentence of the action that failed.
    static DbError frasePropria(const QString& testo)
    {
        DbError e(testo);
        e.m_proprio = true;
        return e;
    }
    bool proprio() const { return m_proprio; }

protected:
    void segnaProprio() { m_proprio = true; }

private:
    QString m_testo;
    QString m_codice;
    bool m_proprio = false;
};
