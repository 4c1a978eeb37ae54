/*
 * Holds one form row as a vector of texts in the order of CampiF24::campiDelega(), plus its id and
 * taxpayer link. daValori() fills it by control name and daRecord() by column name; valori() and
 * valoriDaCaricare() give it back by control, colonne() by column for the insert. The shared index
 * is the only tie between a text and its field.
 */
#include "forms/f24/RigaF24.h"

#include <QHash>

#include "app/EstensioniUtili.h"

namespace
{

// An empty text that reaches SQL as '' and not as NULL (a null QString binds
// as NULL).
QString nonNullo(const QString& testo)
{
    if (!testo.isNull())
        return testo;
    // A length of zero given explicitly makes an empty string that is not null, whereas QString()
    // would be null.
    return QString(0, QChar());
}

qsizetype indiceColonna(const QString& colonna)
{
    // Built once from the field table; an unknown name gives -1, which testo() turns into an empty
    // text.
    static const QHash<QString, qsizetype> indici = [] {
        QHash<QString, qsizetype> h;
        const auto& campi = CampiF24::campiDelega();
        for (size_t i = 0; i < campi.size(); ++i)
            h.insert(campi[i].colonna, qsizetype(i));
        return h;
    }();
    return indici.value(colonna, -1);
}

} // namespace

// Sizes the vector for all fields up front, which lets both factories write by index.
RigaF24::RigaF24()
    : m_testi(CampiF24::campiDelega().size(), QString(0, QChar()))
{
}

RigaF24 RigaF24::daValori(const ValoriF24& valori, qint64 idIntestazione)
{
    RigaF24 r;
    r.m_idIntestazione = idIntestazione;
    const auto& campi = CampiF24::campiDelega();
    for (size_t i = 0; i < campi.size(); ++i)
        r.m_testi[i] = nonNullo(valori.value(campi[i].controllo));
    return r;
}

RigaF24 RigaF24::daRecord(const QSqlRecord& record)
{
    RigaF24 r;
    r.m_id = record.value(QStringLiteral("id")).toLongLong();
    r.m_idIntestazione = record.value(QStringLiteral("idintestazione")).toLongLong();
    const auto& campi = CampiF24::campiDelega();
    for (size_t i = 0; i < campi.size(); ++i) {
        // A column absent from the record has position -1 and keeps the empty text set by the
        // constructor.
        const int pos = record.indexOf(campi[i].colonna);
        if (pos >= 0)
            r.m_testi[i] = nonNullo(EstensioniUtili::definisciCodificaCampo(record.value(pos)));
    }
    return r;
}

QString RigaF24::testo(const QString& colonna) const
{
    const qsizetype i = indiceColonna(colonna);
    return i < 0 ? QString() : m_testi[size_t(i)];
}

ValoriF24 RigaF24::valori() const
{
    ValoriF24 v;
    const auto& campi = CampiF24::campiDelega();
    v.reserve(qsizetype(campi.size()));
    for (size_t i = 0; i < campi.size(); ++i)
        v.insert(campi[i].controllo, m_testi[i]);
    return v;
}

std::vector<std::pair<QString, QString>> RigaF24::valoriDaCaricare() const
{
    std::vector<std::pair<QString, QString>> v;
    const auto& campi = CampiF24::campiDelega();
    v.reserve(campi.size());
    for (size_t i = 0; i < campi.size(); ++i)
        if (campi[i].controllo != CampiF24::totaleComplessivo())
            v.emplace_back(campi[i].controllo, m_testi[i]);
    return v;
}

// The id comes from the argument and not from `m_id`: even a row read from the table goes in under
// a new number unless an id is passed.
std::vector<std::pair<QString, QVariant>> RigaF24::colonne(std::optional<qint64> id) const
{
    std::vector<std::pair<QString, QVariant>> v;
    const auto& campi = CampiF24::campiDelega();
    v.reserve(campi.size() + 2);
    v.emplace_back(QStringLiteral("idintestazione"), QVariant(m_idIntestazione));
    if (id)
        v.emplace_back(QStringLiteral("id"), QVariant(*id));
    for (size_t i = 0; i < campi.size(); ++i)
        v.emplace_back(campi[i].colonna, QVariant(nonNullo(m_testi[i])));
    return v;
}
