/*
 * Turns the amount texts of a section into a debit total, a credit total and a net in cents,
 * fetching each text by control name through a callback. A fixed table, indexed by the section
 * enum, supplies the control names and row counts. The net of a recompute stays in `m_netti`, and
 * the grand total is summed from there, so a section has to be recomputed before the grand total
 * is asked for.
 */
#include "forms/f24/TotaliF24.h"

#include "app/Importi.h"

namespace
{

// The suffix closes the debit, credit and total names: "Altri" with "2" gives `AltriDebito2` and
// `TotaleAltri2`. The sign label is passed whole because its 2 sits in the middle,
// `Altri2PiuoMeno`.
TotaliF24::Controlli sezione(const char* nome, const char* suffisso, int righe, const char* segno)
{
    const QString n = QString::fromLatin1(nome);
    const QString s = QString::fromLatin1(suffisso);
    return { n + QStringLiteral("Debito") + s, n + QStringLiteral("Credito") + s, righe,
        QStringLiteral("Totale") + n + QStringLiteral("Debito") + s,
        QStringLiteral("Totale") + n + QStringLiteral("Credito") + s, QStringLiteral("Totale") + n + s,
        QString::fromLatin1(segno) };
}

const std::array<TotaliF24::Controlli, TotaliF24::NumeroSezioni>& tabella()
{
    // The rows must stay in the order of the `Sezione` enum, whose values index this array. Being
    // static, it keeps the returned references valid.
    static const std::array<TotaliF24::Controlli, TotaliF24::NumeroSezioni> t = {
        sezione("Erario", "", 6, "ErarioPiuoMeno"),
        sezione("Inps", "", 4, "InpsPiuoMeno"),
        sezione("Regioni", "", 4, "RegioniPiuoMeno"),
        sezione("Locali", "", 4, "LocaliPiuoMeno"),
        sezione("Altri", "", 3, "AltriPiuoMeno"),
        sezione("Altri", "2", 2, "Altri2PiuoMeno"),
    };
    return t;
}

// Adds the amount typed in `controllo` to `somma`; text that does not parse,
// or that would carry the sum past the integer range, counts 0.
void aggiungi(qint64& somma, const QString& controllo, const QString& testo, QStringList& nonValidi)
{
    const std::optional<qint64> c = Importi::leggi(testo);
    qint64 risultato = 0;
    // The builtin stores a wrapped result on overflow, so `somma` is written only after this test
    // and keeps its earlier value when the amount is refused.
    if (!c || __builtin_add_overflow(somma, *c, &risultato)) {
        nonValidi.append(controllo);
        return;
    }
    somma = risultato;
}

} // namespace

const TotaliF24::Controlli& TotaliF24::controlli(Sezione s)
{
    return tabella()[size_t(s)];
}

// Matches whole array names without a row; the name of a total gives -1, which must not be cast to
// `Sezione`.
int TotaliF24::sezioneDi(const QString& matrice)
{
    for (int i = 0; i < NumeroSezioni; ++i)
        if (tabella()[size_t(i)].debito == matrice || tabella()[size_t(i)].credito == matrice)
            return i;
    return -1;
}

TotaliF24::EsitoSezione TotaliF24::ricalcola(Sezione s, const std::function<QString(const QString&)>& testoDi)
{
    const Controlli& c = controlli(s);
    EsitoSezione e;
    qint64 debito = 0;
    qint64 credito = 0;
    for (int r = 0; r < c.righe; ++r) {
        const QString d = CampiF24::nomeControllo(c.debito, r);
        aggiungi(debito, d, testoDi(d), e.nonValidi);
        const QString k = CampiF24::nomeControllo(c.credito, r);
        aggiungi(credito, k, testoDi(k), e.nonValidi);
    }
    // Only absurdly long amounts can leave the integer range: such a net
    // shows as zero rather than as a wrapped-around number.
    qint64 netto = 0;
    if (__builtin_sub_overflow(debito, credito, &netto))
        netto = 0;
    e.totaleDebito = Importi::formatta(debito, schemaSezione());
    e.totaleCredito = Importi::formatta(credito, schemaSezione());
    e.totale = Importi::formatta(netto, schemaSezione());
    e.netto = netto;
    e.segno = netto < 0 ? QStringLiteral("-") : QStringLiteral("+");
    // Keeps the same net the section shows, including the zero put in place of an overflow.
    m_netti[size_t(s)] = netto;
    return e;
}

TotaliF24::EsitoSezione TotaliF24::ricalcola(Sezione s, const ValoriF24& valori)
{
    return ricalcola(s, [&valori](const QString& controllo) { return valori.value(controllo); });
}

QString TotaliF24::totaleComplessivo() const
{
    qint64 totale = 0;
    for (qint64 n : m_netti) {
        qint64 t = 0;
        // A net that would overflow the sum is left out, and the following ones are still added.
        if (!__builtin_add_overflow(totale, n, &t))
            totale = t;
    }
    return Importi::formatta(totale, schemaTotale());
}

ValoriF24 TotaliF24::tutti(const ValoriF24& valori)
{
    // A fresh object keeps the nets of any other instance untouched.
    TotaliF24 t;
    ValoriF24 v;
    for (int i = 0; i < NumeroSezioni; ++i) {
        const auto s = Sezione(i);
        const EsitoSezione e = t.ricalcola(s, valori);
        const Controlli& c = controlli(s);
        v.insert(c.totaleDebito, e.totaleDebito);
        v.insert(c.totaleCredito, e.totaleCredito);
        v.insert(c.totale, e.totale);
        v.insert(c.segno, e.segno);
    }
    v.insert(CampiF24::totaleComplessivo(), t.totaleComplessivo());
    return v;
}
