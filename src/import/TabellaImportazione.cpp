/*
 * Keeps imported lines as shared blocks of raw bytes and finds rows and cells in them on demand.
 * Adding a block copies no text: it records the number of the block's first row, which later leads
 * a table row to its block. Cells come out as trimmed views into the block, and are decoded only
 * by the two text functions.
 */
#include "import/TabellaImportazione.h"

#include <algorithm>

#include "import/MacRoman.h"

QByteArrayView BloccoRighe::riga(qsizetype r) const
{
    const qsizetype inizioRiga = inizio[size_t(r)];
    // A line runs to the start of the next one, or to the end of the bytes for the last, so the
    // stored bytes must hold no line ends.
    const qsizetype fine = size_t(r) + 1 < inizio.size() ? qsizetype(inizio[size_t(r) + 1]) : byte.size();
    return QByteArrayView(byte).sliced(inizioRiga, fine - inizioRiga);
}

void TabellaImportazione::aggiungi(std::shared_ptr<const BloccoRighe> blocco)
{
    if (!blocco)
        return;
    m_colonne = std::max(m_colonne, blocco->colonne);
    if (blocco->righe() == 0)
        return;
    // Must come before the total grows: it is the table number of the block's first row.
    m_primaRiga.push_back(m_righe);
    m_righe += blocco->righe();
    m_blocchi.push_back(std::move(blocco));
}

qint64 TabellaImportazione::byte() const
{
    qint64 n = 0;
    for (const auto& b : m_blocchi)
        n += b->byte.size() + qint64(b->inizio.size() * sizeof(quint32));
    return n;
}

// The widest column count is kept.
void TabellaImportazione::svuota()
{
    m_blocchi.clear();
    m_primaRiga.clear();
    m_righe = 0;
}

QByteArrayView TabellaImportazione::riga(qsizetype r) const
{
    if (r < 0 || r >= m_righe)
        return {};
    // The last block starting at or before `r`. With starts 0, 100 and 250, row 120 is row 20 of
    // the second block. Empty blocks are never stored, so no two starts are equal.
    const auto i = std::upper_bound(m_primaRiga.begin(), m_primaRiga.end(), r) - m_primaRiga.begin() - 1;
    return m_blocchi[size_t(i)]->riga(r - m_primaRiga[size_t(i)]);
}

// The views point into the block and must not outlive it. A row out of range gives a single empty
// field.
void TabellaImportazione::campi(qsizetype r, std::vector<QByteArrayView>& campi) const
{
    campi.clear();
    const QByteArrayView linea = riga(r);
    qsizetype inizio = 0;
    for (;;) {
        const qsizetype tab = linea.indexOf('\t', inizio);
        const qsizetype fine = tab < 0 ? linea.size() : tab;
        // Splitting comes before trimming because TAB is itself blank: "a", two TABs and "b" give
        // three fields, the middle one empty.
        campi.push_back(MacRoman::senzaSpazi(linea.sliced(inizio, fine - inizio)));
        if (tab < 0)
            break;
        inizio = tab + 1;
    }
}

QByteArrayView TabellaImportazione::cella(qsizetype r, int c) const
{
    const QByteArrayView linea = riga(r);
    qsizetype inizio = 0;
    for (int k = 0; k < c; ++k) {
        const qsizetype tab = linea.indexOf('\t', inizio);
        // The line has fewer fields than `c` asks for.
        if (tab < 0)
            return {};
        inizio = tab + 1;
    }
    const qsizetype tab = linea.indexOf('\t', inizio);
    return MacRoman::senzaSpazi(linea.sliced(inizio, (tab < 0 ? linea.size() : tab) - inizio));
}

QString TabellaImportazione::testo(qsizetype r, int c) const { return MacRoman::decodifica(cella(r, c)); }

void TabellaImportazione::utf8(qsizetype r, int c, std::string& utf8) const
{
    utf8.clear();
    MacRoman::aggiungiUtf8(cella(r, c), utf8);
}
