#pragma once
// One stored ordinary F24: the row of `deleghef24` built from the window's
// values, or read back from the table. Values are the controls' texts
// character for character (never trimmed, converted or reformatted); an empty
// control gives the empty text, never NULL.
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "forms/f24/CampiF24.h"

class RigaF24
{
public:
    RigaF24();

    // The row of a form from the window's values (control name -> text); a
    // control missing from `valori` gives the empty text. The taxpayer link is
    // the id that the store worked out.
    static RigaF24 daValori(const ValoriF24& valori, qint64 idIntestazione);

    // The row as `select * from deleghef24` gives it: a column without a
    // value (NULL, or added to an older file by the upgrade) gives the empty
    // text; integers read 0 for NULL.
    static RigaF24 daRecord(const QSqlRecord& record);

    qint64 id() const { return m_id; } // 0 for a row not read from the table
    qint64 idIntestazione() const { return m_idIntestazione; }

    // Text of one of the 180 text columns (empty for an unknown name).
    QString testo(const QString& colonna) const;

    // Control name -> text for all 180 fields, the grand total included.
    ValoriF24 valori() const;

    // (control, text) in the order in which a load sets the controls, without
    // the grand total: the window works it out again from the amounts.
    std::vector<std::pair<QString, QString>> valoriDaCaricare() const;

    // (column, value) to insert: `idintestazione` as an integer, then `id`
    // when given (the update keeps the stored id), then the 180 texts, all
    // non-NULL.
    std::vector<std::pair<QString, QVariant>> colonne(std::optional<qint64> id = std::nullopt) const;

private:
    qint64 m_id = 0;
    qint64 m_idIntestazione = 0;
    std::vector<QString> m_testi; // parallel to CampiF24::campiDelega()
};
