#pragma once
// One simplified F24 as stored in `deleghef24sempl`: the ten grid rows, the
// single fields and "Stampa nota". The same row is built from the window,
// inserted, read back for a load, compared before an update and printed.
// Texts are kept character for character (never trimmed or reformatted); an
// empty text is stored as '' and a NULL column reads as ''.
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "forms/f24simplified/CampiF24Sempl.h"

// What the window holds: the grid cells, the texts of the other controls by
// control name (the taxpayer block included) and "Stampa nota".
struct ValoriF24Sempl {
    std::array<std::array<QString, CampiF24Sempl::Colonne>, CampiF24Sempl::Righe> celle;
    QHash<QString, QString> campi;
    bool stampaNota = false;
};

class RigaF24Sempl
{
public:
    // The row of a form from the window's values; the taxpayer link is the
    // id that the store worked out.
    static RigaF24Sempl daValori(const ValoriF24Sempl& valori, qint64 idIntestazione);
    // The row as `select * from deleghef24sempl` gives it.
    static RigaF24Sempl daRecord(const QSqlRecord& record);

    qint64 id() const { return m_id; } // 0 for a row not read from the table
    qint64 idIntestazione() const { return m_idIntestazione; }
    const QString& cella(int riga, int colonna) const { return m_celle[riga][colonna]; }
    // Text of a single field by its control name ("DelegaData").
    QString campo(const QString& controllo) const { return m_campi.value(controllo); }
    bool stampaNota() const { return m_stampaNota; }

    // (column, value) to insert, in the order of the stored row:
    // `idintestazione`, then `id` when given (an update keeps the stored id),
    // the 130 grid cells row by row, the single fields with `selstampanota`
    // as a Boolean; 147 columns besides `id`, none NULL.
    std::vector<std::pair<QString, QVariant>> colonne(std::optional<qint64> id = std::nullopt) const;

    // Every column of the row as text, keyed by column name (`selstampanota`
    // "1" or "0"), as the print reads it.
    QHash<QString, QString> perColonna() const;

    // The same stored form, column for column (id and taxpayer link included).
    bool operator==(const RigaF24Sempl& altra) const = default;

private:
    qint64 m_id = 0;
    qint64 m_idIntestazione = 0;
    std::array<std::array<QString, CampiF24Sempl::Colonne>, CampiF24Sempl::Righe> m_celle;
    QHash<QString, QString> m_campi; // control name -> text, the single fields
    bool m_stampaNota = false;
};
