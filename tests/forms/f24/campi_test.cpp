/*
 * Checks the table that pairs the form's controls with the columns of deleghef24, and the row
 * object built on it. CampiF24 gives the pairs in writing order; RigaF24 uses them to turn control
 * texts into columns and back again. The tests compare the pairs with the schema, so a column
 * added on one side only makes them fail. No database is opened here.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "app/Schema.h"
#include "common/StampaQt.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24/RigaF24.h"

namespace
{
QString s(const char* t)
{
    return QString::fromUtf8(t);
}
} // namespace

TEST(CampiF24Test, OgniColonnaDiTestoHaUnSoloControllo)
{
    const auto& campi = CampiF24::campiDelega();
    ASSERT_EQ(campi.size(), 180u);
    // Sets drop duplicates, so the sizes reveal repeated names: two entries with the same control
    // would leave 179 instead of 180.
    QSet<QString> colonne;
    QSet<QString> controlli;
    for (const auto& c : campi) {
        colonne.insert(c.colonna);
        controlli.insert(c.controllo);
    }
    EXPECT_EQ(controlli.size(), 180);
    const QStringList tutte = Schema::nomiColonne(s("deleghef24"));
    ASSERT_EQ(tutte.size(), 182);
    QSet<QString> attese(tutte.begin(), tutte.end());
    // The two ids are not typed in any control. Without them 182 columns become 180, and equality
    // with the set from the pairs rules out missing, extra and shared columns.
    attese.remove(s("id"));
    attese.remove(s("idintestazione"));
    EXPECT_EQ(colonne, attese);
}

TEST(CampiF24Test, ControlliEColonneDeiCasiParticolari)
{
    struct Caso {
        const char* controllo;
        const char* colonna;
    };
    // Most names only lose the underscore and become lower case, but AltriNumAss_1 becomes
    // altrinumeroass1 and CodIdentificativo becomes codiceidentificativo. The trailing digits need
    // care too: altricodsede2 is row 2 of one group, while altricodsede20 is row 0 of another.
    const Caso casi[] = {
        { "ErarioDebito_0", "erariodebito0" },
        { "ErarioCredito_5", "erariocredito5" },
        { "AltriCodSede_2", "altricodsede2" },
        { "AltriDebito_2", "altridebito2" },
        { "AltriCredito_2", "altricredito2" },
        { "AltriCodSede2_0", "altricodsede20" },
        { "AltriCodSede2_1", "altricodsede21" },
        { "AltriDebito2_0", "altridebito20" },
        { "AltriDebito2_1", "altridebito21" },
        { "AltriCredito2_0", "altricredito20" },
        { "AltriCredito2_1", "altricredito21" },
        { "AltriCausale_1", "altricausale1" },
        { "AltriCaus_1", "altricaus1" },
        { "AltriNumAss_1", "altrinumeroass1" },
        { "AltriNumRif_0", "altrinumerorif0" },
        { "CodIdentificativo", "codiceidentificativo" },
        { "abiRisc", "abirisc" },
        { "codfiscCoobl", "codfisccoobl" },
        { "LocaliNimm_3", "localinimm3" },
        { "totalecomplessivo", "totalecomplessivo" },
    };
    QHash<QString, QString> mappa;
    for (const auto& c : CampiF24::campiDelega())
        mappa.insert(c.controllo, c.colonna);
    // A control missing from the map gives an empty string, which fails against the expected
    // column name.
    for (const Caso& c : casi)
        EXPECT_EQ(mappa.value(s(c.controllo)), s(c.colonna)) << c.controllo;
}

TEST(CampiF24Test, OrdineDiScritturaRigaPerRiga)
{
    const auto& campi = CampiF24::campiDelega();
    QStringList primi;
    // Seven entries are enough to show the order: the five fields of row 0 come first, then row 1
    // starts. Six rows of five fields fill indexes 0 to 29, so the office code is at 30.
    for (size_t i = 0; i < 7; ++i)
        primi << campi[i].controllo;
    EXPECT_EQ(primi,
        QStringList({ s("ErarioCodiceTributo_0"), s("ErarioRateazione_0"), s("ErarioAnno_0"), s("ErarioDebito_0"),
            s("ErarioCredito_0"), s("ErarioCodiceTributo_1"), s("ErarioRateazione_1") }));
    EXPECT_EQ(campi[30].controllo, s("ErarioCodiceUfficio"));
    EXPECT_EQ(campi[31].controllo, s("ErarioCodiceAtto"));
    EXPECT_EQ(campi.back().controllo, s("totalecomplessivo"));
}

TEST(RigaF24Test, FinestraVuotaDaTestiVuotiMaiNull)
{
    const RigaF24 r = RigaF24::daValori({}, 4);
    const auto colonne = r.colonne();
    // The taxpayer id comes first, followed by the 180 texts. Given an id, colonne adds it in
    // second place and returns 182 pairs.
    ASSERT_EQ(colonne.size(), 181u);
    EXPECT_EQ(colonne.front().first, s("idintestazione"));
    EXPECT_EQ(colonne.front().second.toLongLong(), 4);
    for (size_t i = 1; i < colonne.size(); ++i) {
        // Empty and null are different here: Qt writes a null string to the database as NULL,
        // while an empty one is stored as text.
        EXPECT_FALSE(colonne[i].second.toString().isNull()) << colonne[i].first.toStdString();
        EXPECT_TRUE(colonne[i].second.toString().isEmpty());
    }
    const auto conId = r.colonne(77);
    ASSERT_EQ(conId.size(), 182u);
    EXPECT_EQ(conId[1].first, s("id"));
    EXPECT_EQ(conId[1].second.toLongLong(), 77);
}

TEST(RigaF24Test, TestiPresiCaratterePerCarattere)
{
    ValoriF24 v;
    // Separators, case, outer blanks and both kinds of line end must survive unchanged; nothing is
    // trimmed or reformatted on the way to the row.
    v.insert(s("ErarioDebito_0"), s("1.234,56"));
    v.insert(s("ErarioCodiceTributo_0"), s("ab12"));
    v.insert(s("DelegaAgenzia"), s("  filiale 3  "));
    v.insert(s("Annotazioni"), s("riga uno\nriga due\r\ntre"));
    v.insert(s("totalecomplessivo"), s("-69,50"));
    // These two names have no column, so daValori must ignore them without failing.
    v.insert(s("TotaleErario"), s("non salvato"));
    v.insert(s("ErarioPiuoMeno"), s("-"));
    const RigaF24 r = RigaF24::daValori(v, 0);
    EXPECT_EQ(r.testo(s("erariodebito0")), s("1.234,56"));
    EXPECT_EQ(r.testo(s("erariocodicetributo0")), s("ab12"));
    EXPECT_EQ(r.testo(s("delegaagenzia")), s("  filiale 3  "));
    EXPECT_EQ(r.testo(s("annotazioni")), s("riga uno\nriga due\r\ntre"));
    EXPECT_EQ(r.testo(s("totalecomplessivo")), s("-69,50"));
    // Section totals and sign labels are not part of the row.
    for (const auto& [colonna, valore] : r.colonne())
        EXPECT_NE(valore.toString(), s("non salvato")) << colonna.toStdString();
    // Back to the controls: the same texts under the same names.
    const ValoriF24 indietro = r.valori();
    EXPECT_EQ(indietro.size(), 180);
    EXPECT_EQ(indietro.value(s("DelegaAgenzia")), s("  filiale 3  "));
    EXPECT_FALSE(indietro.contains(s("TotaleErario")));
}

TEST(RigaF24Test, IlCaricamentoNonImpostaIlTotale)
{
    ValoriF24 v;
    v.insert(s("totalecomplessivo"), s("10,00"));
    v.insert(s("IdOperaz"), s("X"));
    const auto daCaricare = RigaF24::daValori(v, 0).valoriDaCaricare();
    // Only totalecomplessivo is left out of the 180 fields. It is last in writing order, so
    // IdOperaz becomes the last one to load.
    ASSERT_EQ(daCaricare.size(), 179u);
    EXPECT_EQ(daCaricare.front().first, s("ErarioCodiceTributo_0"));
    EXPECT_EQ(daCaricare.back().first, s("IdOperaz"));
    EXPECT_EQ(daCaricare.back().second, s("X"));
}
