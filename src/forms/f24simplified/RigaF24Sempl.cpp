/*
 * Converts one form between the window's values, a database record and lists of column texts. The
 * two factories fill the same members, and `colonne` turns them back into ordered pairs for
 * storing. `perColonna` is built on `colonne`, so the stored row and the printed row come from one
 * listing.
 */
#include "forms/f24simplified/RigaF24Sempl.h"

#include "app/EstensioniUtili.h"

using namespace CampiF24Sempl;

namespace
{

// '' rather than NULL for an empty text.
QVariant testo(const QString& t)
{
    // Qt SQL binds a null QString as NULL; a string of length 0 built this way is empty but not
    // null, so '' is stored.
    return QVariant(t.isNull() ? QString(0, QChar()) : t);
}

bool booleano(const QVariant& v)
{
    if (v.isNull())
        return false;
    const QString t = v.toString().trimmed();
    // "True", "1" and "-1" give true; "0", "false" and other text that is not a number give false,
    // since toLongLong returns 0 for them.
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toLongLong() != 0;
}

} // namespace

RigaF24Sempl RigaF24Sempl::daValori(const ValoriF24Sempl& valori, qint64 idIntestazione)
{
    RigaF24Sempl r;
    r.m_idIntestazione = idIntestazione;
    r.m_celle = valori.celle;
    // Only the single fields are copied; the taxpayer texts that also sit in `valori.campi` stay
    // out. `m_id` remains 0.
    for (const Campo& c : campiSingoli())
        r.m_campi.insert(c.controllo, valori.campi.value(c.controllo));
    r.m_stampaNota = valori.stampaNota;
    return r;
}

RigaF24Sempl RigaF24Sempl::daRecord(const QSqlRecord& record)
{
    RigaF24Sempl r;
    r.m_id = record.value(QStringLiteral("id")).toLongLong();
    r.m_idIntestazione = record.value(QStringLiteral("idintestazione")).toLongLong();
    for (int riga = 0; riga < Righe; ++riga)
        for (int col = 0; col < Colonne; ++col)
            r.m_celle[riga][col] = record.value(colonnaCella(riga, col)).toString();
    for (const Campo& c : campiSingoli())
        r.m_campi.insert(c.controllo, EstensioniUtili::definisciCodificaCampo(record.value(c.colonna)));
    // Rows stored before the column existed hold NULL: unticked.
    r.m_stampaNota = booleano(record.value(colonnaStampaNota()));
    return r;
}

std::vector<std::pair<QString, QVariant>> RigaF24Sempl::colonne(std::optional<qint64> id) const
{
    std::vector<std::pair<QString, QVariant>> v;
    v.emplace_back(QStringLiteral("idintestazione"), QVariant(m_idIntestazione));
    if (id)
        v.emplace_back(QStringLiteral("id"), QVariant(*id));
    for (int riga = 0; riga < Righe; ++riga)
        for (int col = 0; col < Colonne; ++col)
            v.emplace_back(colonnaCella(riga, col), testo(m_celle[riga][col]));
    for (const Campo& c : campiSingoli()) {
        // `selstampanota` has its place in the stored row right before `idoperaz`, though it is
        // not in the table of single fields.
        if (c.colonna == QLatin1String("idoperaz"))
            v.emplace_back(colonnaStampaNota(), QVariant(m_stampaNota));
        v.emplace_back(c.colonna, testo(m_campi.value(c.controllo)));
    }
    return v;
}

QHash<QString, QString> RigaF24Sempl::perColonna() const
{
    QHash<QString, QString> v;
    // Called without an id, so the result has no `id` key; `idintestazione` is there as text.
    for (const auto& [colonna, valore] : colonne()) {
        if (colonna == colonnaStampaNota())
            v.insert(colonna, valore.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else
            v.insert(colonna, valore.toString());
    }
    return v;
}
