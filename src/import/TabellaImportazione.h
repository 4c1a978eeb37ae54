#pragma once
// The lines read from import files, kept as compactly as they came: the
// bytes of each file's lines one after another (Mac Roman, line ends and
// blank lines left out) with where each line starts. A cell is split out of
// its line and decoded only when it is asked for, so the rows of a file take
// little more memory than the file itself.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string>
#include <vector>

// The lines of one file.
struct BloccoRighe {
    QByteArray byte;             // the lines' bytes, one after another
    std::vector<quint32> inizio; // where each line starts in `byte`
    int colonne = 0;             // the largest number of fields of a line

    qsizetype righe() const { return qsizetype(inizio.size()); }
    QByteArrayView riga(qsizetype r) const;
};

class TabellaImportazione {
public:
    // Appends the lines of one file after those already held.
    void aggiungi(std::shared_ptr<const BloccoRighe> blocco);
    // Drops every line; the column count stays as it is.
    void svuota();

    qsizetype righe() const { return m_righe; }
    // The largest number of fields of any line added since the table was made.
    int colonne() const { return m_colonne; }
    // The bytes the lines take.
    qint64 byte() const;

    // The bytes of row `r`'s fields, split at TAB and without the white
    // space at their edges; `campi` is emptied first.
    void campi(qsizetype r, std::vector<QByteArrayView>& campi) const;
    // Field `c` of row `r` (empty past the row's last field).
    QByteArrayView cella(qsizetype r, int c) const;
    // Its text.
    QString testo(qsizetype r, int c) const;
    // Its UTF-8 bytes in `utf8` (replaced).
    void utf8(qsizetype r, int c, std::string& utf8) const;

private:
    QByteArrayView riga(qsizetype r) const;

    std::vector<std::shared_ptr<const BloccoRighe>> m_blocchi;
    std::vector<qsizetype> m_primaRiga; // the table's row of each block's first line
    qsizetype m_righe = 0;
    int m_colonne = 0;
};
