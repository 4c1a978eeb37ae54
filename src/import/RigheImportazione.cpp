/*
 * Maps the cells of one row, by fixed position, to named fields. The two row functions build on
 * the taxpayer functions and a shared cell lookup, so a short row yields empty texts and zero
 * numbers instead of failing. Nothing here validates: dates and amounts pass through as they
 * parse.
 */
#include "import/RigheImportazione.h"

namespace RigheImportazione {
namespace {

// Only the upper end is checked, so `i` must not be negative.
QString cella(const QStringList& celle, int i) { return i < celle.size() ? celle.at(i) : QString(); }

} // namespace

qint64 numeroIniziale(QStringView testo)
{
    qsizetype i = 0;
    const qsizetype n = testo.size();
    while (i < n && testo[i].isSpace())
        ++i;
    bool negativo = false;
    if (i < n && (testo[i] == QLatin1Char('-') || testo[i] == QLatin1Char('+'))) {
        negativo = testo[i] == QLatin1Char('-');
        ++i;
    }
    qint64 valore = 0;
    for (; i < n && testo[i] >= QLatin1Char('0') && testo[i] <= QLatin1Char('9'); ++i) {
        // Later digits are still consumed but no longer added. The largest value that passes the
        // test is 99,999,999,999,999, so the result stays below 10^15, well within qint64.
        if (valore < 100'000'000'000'000LL)
            valore = valore * 10 + (testo[i].unicode() - u'0');
    }
    return negativo ? -valore : valore;
}

Data dataNascita(const QString& testo)
{
    QString t = testo;
    t.replace(QLatin1Char('-'), QLatin1Char('/')).replace(QLatin1Char('.'), QLatin1Char('/'));
    const QStringList parti = t.split(QLatin1Char('/'));
    // "5-3-1980" gives 5, 3, 1980. A missing part counts as 0, and parts after the third are
    // ignored.
    return {numeroIniziale(cella(parti, 0)), numeroIniziale(cella(parti, 1)), numeroIniziale(cella(parti, 2))};
}

QString dataVersamento(const QString& testo)
{
    QString t = testo;
    return t.remove(QLatin1Char('-')).remove(QLatin1Char('.')).remove(QLatin1Char('/'));
}

Anagrafica anagraficaF23(const QStringList& c, int da)
{
    Anagrafica a;
    a.codfisc = cella(c, da);
    a.cognome = cella(c, da + 1);
    a.nome = cella(c, da + 2);
    // Here day, month and year are three separate cells, unlike the single date cell of the
    // simplified F24.
    a.nascita = {numeroIniziale(cella(c, da + 3)), numeroIniziale(cella(c, da + 4)), numeroIniziale(cella(c, da + 5))};
    a.sesso = cella(c, da + 6);
    a.comunenascita = cella(c, da + 7);
    a.provnascita = cella(c, da + 8);
    a.conDomicilio = true;
    a.comunedomicilio = cella(c, da + 9);
    a.provdomicilio = cella(c, da + 10);
    a.viaecivico = cella(c, da + 11);
    return a;
}

RigaF23 rigaF23(const QStringList& celle)
{
    // The taxpayers take cells 0 to 11 and 12 to 23, which leaves the amount in cell 24.
    return {anagraficaF23(celle, 0), anagraficaF23(celle, 12), cella(celle, 24)};
}

// Entry i names the column for `pagamento[i]`, so this order must match the order of the cells in
// the file.
const std::array<const char*, 9>& colonnePagamentoF24Sempl()
{
    static const std::array<const char*, 9> c = {"sezione0", "codtrib0", "codente0", "acc0",   "saldo0",
                                                 "numimmob0", "rateazione0", "annorif0", "debito0"};
    return c;
}

Anagrafica anagraficaF24Sempl(const QStringList& celle)
{
    Anagrafica a;
    a.codfisc = cella(celle, 0);
    a.cognome = cella(celle, 1);
    a.nome = cella(celle, 2);
    a.nascita = dataNascita(cella(celle, 3));
    a.sesso = cella(celle, 4);
    a.comunenascita = cella(celle, 5);
    a.provnascita = cella(celle, 6);
    return a;
}

RigaF24Sempl rigaF24Sempl(const QStringList& celle)
{
    RigaF24Sempl r;
    r.contribuente = anagraficaF24Sempl(celle);
    // Cells 7 to 15, right after the seven of the taxpayer. The date and the note follow in 16 and
    // 17.
    for (int i = 0; i < 9; ++i)
        r.pagamento[static_cast<size_t>(i)] = cella(celle, 7 + i);
    r.delegadata = dataVersamento(cella(celle, 16));
    r.annotazioni = cella(celle, 17);
    return r;
}

} // namespace RigheImportazione
