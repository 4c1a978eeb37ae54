// The printed simplified F24, recorded: where each value lands in the two
// copies, how amounts, the IBAN and the note print, and the amount check that
// blocks a print.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/stampa/DisegnoRegistrato.h"
#include "forms/f24simplified/StampaF24Sempl.h"

namespace
{

using Voce = DisegnoRegistrato::Voce;

QList<Voce> disegna(const StampaF24Sempl::Valori& v)
{
    DisegnoRegistrato d;
    StampaF24Sempl::disegna(v, d);
    EXPECT_EQ(d.pagine(), 1);
    return d.testi(1);
}

// The texts drawn at (x, y), rounded to whole points.
QStringList a(const QList<Voce>& voci, int x, int y)
{
    QStringList out;
    for (const Voce& t : voci)
        if (qRound(t.x) == x && qRound(t.y) == y)
            out << t.testo;
    return out;
}

// The texts drawn on baseline y ending at xFine (right-aligned).
QStringList finisceA(const QList<Voce>& voci, qreal xFine, int y)
{
    DisegnoRegistrato misura;
    misura.carattere(QStringLiteral("Arial"), 10);
    QStringList out;
    for (const Voce& t : voci)
        if (qRound(t.y) == y && qAbs(t.x + misura.larghezza(t.testo) - xFine) < 0.01)
            out << t.testo;
    return out;
}

StampaF24Sempl::Valori modulo()
{
    StampaF24Sempl::Valori v;
    v.insert(QStringLiteral("codfisc"), QStringLiteral("rssmra60a01h501u"));
    v.insert(QStringLiteral("cognome"), QStringLiteral("rossi"));
    v.insert(QStringLiteral("natogg"), QStringLiteral("5"));
    v.insert(QStringLiteral("natomm"), QStringLiteral("7"));
    v.insert(QStringLiteral("natoaaaa"), QStringLiteral("1960"));
    v.insert(QStringLiteral("sezione0"), QStringLiteral("el"));
    v.insert(QStringLiteral("codtrib0"), QStringLiteral("3918"));
    v.insert(QStringLiteral("debito0"), QStringLiteral("1234,5"));
    v.insert(QStringLiteral("credito9"), QStringLiteral("0"));
    v.insert(QStringLiteral("annorif9"), QStringLiteral("2024"));
    v.insert(QStringLiteral("annotazioni"), QStringLiteral("nota"));
    v.insert(QStringLiteral("iban"), QStringLiteral("IT60X0542811101000000123456"));
    v.insert(QStringLiteral("delegadata"), QStringLiteral("16062024"));
    return v;
}

TEST(StampaF24Sempl, ValoriNelleDueCopie)
{
    const QList<Voce> t = disegna(modulo());
    struct Caso
    {
        int x, y;
        QStringList testi;
    } casi[] = {
        // tax code boxes, first two, top and bottom copy
        {113, 104, {QStringLiteral("R")}},
        {127, 104, {QStringLiteral("S")}},
        {113, 510, {QStringLiteral("R")}},
        {113, 127, {QStringLiteral("ROSSI")}},
        {113, 532, {QStringLiteral("ROSSI")}},
        // birth date 05 07 1960 in eight boxes
        {113, 150, {QStringLiteral("0")}},
        {127, 150, {QStringLiteral("5")}},
        {141, 555, {QStringLiteral("0")}},
        {155, 555, {QStringLiteral("7")}},
        // payment rows: row 0 on 212 and 617, row 9 on 320 and 725
        {39, 212, {QStringLiteral("E")}},
        {53, 617, {QStringLiteral("L")}},
        {79, 212, {QStringLiteral("3918")}},
        {306, 320, {QStringLiteral("2024")}},
        {306, 725, {QStringLiteral("2024")}},
        // payment date, both copies
        {31, 402, {QStringLiteral("1")}},
        {31, 807, {QStringLiteral("1")}},
        // the IBAN, bottom copy only, without its country code
        {377, 748, {QStringLiteral("6")}},
        {377 + 24 * 7, 748, {QStringLiteral("6")}},
        // the note, top copy, only when ticked (not here)
        {141, 31, {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(a(t, c.x, c.y), c.testi);
    }
    // Amounts right-aligned: the debit on 470, the zero credit on 549, the
    // total (1234,50 - 0) on 549 one pitch below the last row.
    EXPECT_EQ(finisceA(t, 470, 212), QStringList{QStringLiteral("1234 50")});
    EXPECT_EQ(finisceA(t, 470, 617), QStringList{QStringLiteral("1234 50")});
    EXPECT_EQ(finisceA(t, 549, 320), QStringList{QStringLiteral(" 00")});
    EXPECT_EQ(finisceA(t, 549, 332), QStringList{QStringLiteral("1234 50")});
    EXPECT_EQ(finisceA(t, 549, 737), QStringList{QStringLiteral("1234 50")});
    // 25 IBAN boxes, nothing on the top copy's IBAN line.
    int iban = 0;
    for (const Voce& v : t)
        if (qRound(v.y) == 748)
            ++iban;
    EXPECT_EQ(iban, 25);
    // Empty amount cells print nothing.
    EXPECT_TRUE(finisceA(t, 470, 224).isEmpty());
}

TEST(StampaF24Sempl, NotaSoloSeSpuntataEModuloVuoto)
{
    StampaF24Sempl::Valori v = modulo();
    v.insert(QStringLiteral("selstampanota"), QStringLiteral("1"));
    EXPECT_EQ(a(disegna(v), 141, 31), QStringList{QStringLiteral("NOTA")});
    v.insert(QStringLiteral("annotazioni"), QStringLiteral("prima riga\nseconda"));
    EXPECT_EQ(a(disegna(v), 141, 31), QStringList{QStringLiteral("PRIMA RIGA SECONDA")});

    // An untouched form: no birth date, no co-obligor, the total " 00" in
    // both copies.
    const QList<Voce> vuoto = disegna({});
    EXPECT_TRUE(a(vuoto, 113, 150).isEmpty());
    EXPECT_TRUE(a(vuoto, 184, 175).isEmpty());
    EXPECT_EQ(finisceA(vuoto, 549, 332), QStringList{QStringLiteral(" 00")});
    EXPECT_EQ(finisceA(vuoto, 549, 737), QStringList{QStringLiteral(" 00")});
}

TEST(StampaF24Sempl, ImportoNonValidoNominaLaRiga)
{
    struct Caso
    {
        const char* colonna;
        const char* testo;
        QString messaggio;
    } casi[] = {
        {"debito0", "1.234,56", QString()},
        {"credito3", "12.50", QString()},
        {"credito3", "abc", QStringLiteral("Importo non valido nella sezione Motivo del pagamento, riga 4: correggerlo "
                                           "prima di stampare")},
        {"detrazione9", "1,2,3", QStringLiteral("Importo non valido nella sezione Motivo del pagamento, riga 10: "
                                                "correggerlo prima di stampare")},
        // a code column is never an amount
        {"codtrib0", "abc", QString()},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.colonna);
        StampaF24Sempl::Valori v;
        v.insert(QString::fromLatin1(c.colonna), QString::fromUtf8(c.testo));
        EXPECT_EQ(StampaF24Sempl::importoNonValido(v), c.messaggio);
    }
}

} // namespace
