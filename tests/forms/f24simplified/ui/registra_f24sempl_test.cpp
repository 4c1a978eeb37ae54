// The simplified F24 as the rest of the program reaches it: its opener loads
// a stored form into the window, and its printable family reads, checks and
// draws a stored form as the window prints it.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/ApritoreModuli.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/ModuliStampabili.h"
#include "common/Fixture.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"
#include "forms/f24simplified/ui/RegistraF24Sempl.h"

namespace
{

using RegistraF24Sempl = BancaDatiProva;

// Flattens page 1 of a recorded drawing into one "text@x,y" string per text, in recorded order
// with two decimals, so two drawings can be compared as plain lists.
QStringList testi(const DisegnoRegistrato& d)
{
    QStringList t;
    for (const auto& v : d.testi(1))
        t << QStringLiteral("%1@%2,%3").arg(v.testo).arg(v.x, 0, 'f', 2).arg(v.y, 0, 'f', 2);
    return t;
}

TEST_F(RegistraF24Sempl, ApritoreEStampaDallaRigaMemorizzata)
{
    // The opener and the printable family are both looked up below by the name "deleghef24sempl",
    // so the form is registered first.
    registraModuloF24Sempl();
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (2, 'RSSMRA70C05H501U', 'Rossi')"));
    sql(QStringLiteral("insert into deleghef24sempl (id, idintestazione, sezione0, debito0, credito1, annotazioni, "
                       "selstampanota, iban) values (9, 2, 'EL', '100,5', '0,5', 'nota', 1, 'it60x0542811101000000123456')"));

    ASSERT_TRUE(ApritoreModuli::apri(QStringLiteral("deleghef24sempl"), 9));
    // A QPointer turns null when the window is destroyed, so the check below cannot pass on a
    // dangling address.
    QPointer<FinestraNuovoF24Sempl> f = FinestraNuovoF24Sempl::aperta();
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f->IdDelegaInModifica, 9);
    EXPECT_EQ(f->valore(QStringLiteral("cognome")), QStringLiteral("Rossi"));
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Duplica"));

    const ModuliStampabili::Famiglia* fam = ModuliStampabili::trova(QStringLiteral("deleghef24sempl"));
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(fam->prepara(), QString());
    const auto valori = fam->leggi(appoggioSQLite::db(), 9);
    ASSERT_TRUE(valori);
    EXPECT_EQ(fam->importoNonValido(*valori), QString());
    // No row has id 10, so reading it yields an empty result rather than a form with blank values.
    EXPECT_FALSE(fam->leggi(appoggioSQLite::db(), 10));

    // The batch print draws exactly what the window's print draws.
    DisegnoRegistrato daRiga;
    fam->disegna(*valori, daRiga);
    DisegnoRegistrato daFinestra;
    StampaF24Sempl::disegna(f->valoriStampa(), daFinestra);
    EXPECT_EQ(testi(daRiga), testi(daFinestra));
    // The stored note is 'nota'; the drawing carries it in capitals.
    EXPECT_TRUE(testi(daRiga).contains(QStringLiteral("NOTA@141.00,31.00")));

    // Columns count from 0 and the message counts from 1, so debito2 is reported as "riga 3".
    sql(QStringLiteral("update deleghef24sempl set debito2 = 'dieci' where id = 9"));
    EXPECT_EQ(fam->importoNonValido(*fam->leggi(appoggioSQLite::db(), 9)),
        QStringLiteral("Importo non valido nella sezione Motivo del pagamento, riga 3: correggerlo prima di stampare"));
    f->close();
    // No event loop runs in this test, so a deletion posted by close() would stay pending; this
    // delivers it before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
