// Window actions on the data file: none runs without it, and "Modifica"
// leaves alone a row changed or replaced elsewhere.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/appoggioSQLite.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "registers/ArchivioAnagrafiche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/FinestraNuovaBanca.h"
#include "registers/ui/FinestreRegistro.h"

class DatiSicuriTest : public FinestreRegistroTest
{
};

// After a failed start every action that needs the data file says so, with
// the reason start-up found, and writes nothing.
TEST_F(DatiSicuriTest, SenzaArchivioOgniAzioneLoDice)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA70C05H501U', 'Rossi')"));
    sql(QStringLiteral("insert into banche (id, nome) values (1, 'Banca')"));
    FinestraNuovaAnagrafica* anagrafica = FinestraNuovaAnagrafica::istanza();
    anagrafica->RecuperoDatiDaDB(QStringLiteral("1"));
    FinestraNuovaBanca* banca = FinestraNuovaBanca::istanza();
    banca->RecuperoDatiDaDB(QStringLiteral("1"));
    FinestraNuovoF24* f24 = FinestraNuovoF24::istanza();
    ASSERT_TRUE(seam->messaggi.isEmpty());

    appoggioSQLite::chiudi();
    appoggioSQLite::impostaMotivoNonDisponibile(QStringLiteral("Il disco dell'archivio non è collegato."));
    auto* nuova = FinestraNuovaAnagrafica::istanza(); // same window, loaded
    const struct {
        const char* nome;
        std::function<void()> azione;
    } azioni[] = {
        { "Modifica contribuente", [&] { ctrl<QPushButton>(nuova, "PushButton2")->click(); } },
        { "Carica contribuente", [&] { anagrafica->RecuperoDatiDaDB(QStringLiteral("1")); } },
        { "Modifica banca", [&] { ctrl<QPushButton>(banca, "PushButton2")->click(); } },
        { "Archivia F24",
            [&] {
                f24->findChild<QLineEdit*>(QStringLiteral("codfisc"))->setText(QStringLiteral("RSSMRA70C05H501U"));
                f24->BottoneArchivia()->click();
            } },
        { "Ricerca F24",
            [&] {
                QLineEdit* c = f24->findChild<QLineEdit*>(QStringLiteral("codfisc"));
                c->setFocus();
                QTest::keyClick(c, Qt::Key_Tab);
            } },
    };
    for (const auto& a : azioni) {
        SCOPED_TRACE(a.nome);
        seam->messaggi.clear();
        a.azione();
        EXPECT_EQ(seam->messaggi,
            QStringList { QStringLiteral("Archivio non disponibile\n\nIl disco dell'archivio non è collegato.") });
    }
}

// A taxpayer window still showing a deleted taxpayer, whose id went to a new
// person meanwhile: "Modifica" says so and leaves the new person alone.
TEST_F(DatiSicuriTest, ModificaDiUnContribuenteEliminatoNonToccaIlNuovo)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'VRDLGU60A01F205X', 'Verdi')"));
    FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::istanza();
    w->show();
    w->RecuperoDatiDaDB(QStringLiteral("1"));
    ASSERT_EQ(w->campo(QStringLiteral("cognome"))->text(), QStringLiteral("Verdi"));

    sql(QStringLiteral("delete from intestazioni where id = 1"));
    Anagrafica nuovo;
    nuovo.imposta(QStringLiteral("codfisc"), QStringLiteral("BNCNNA80A41H501Y"));
    nuovo.imposta(QStringLiteral("cognome"), QStringLiteral("Bianchi"));
    ASSERT_EQ(ArchivioAnagrafiche::inserisci(nuovo), 1);

    w->campo(QStringLiteral("nome"))->setText(QStringLiteral("Luigi"));
    ctrl<QPushButton>(w, "PushButton2")->click();
    EXPECT_EQ(seam->messaggi, QStringList { appoggioSQLite::testoCambiataAltrove() });
    EXPECT_EQ(valoreSql(QStringLiteral("select codfisc || '/' || cognome || '/' || nome from intestazioni")).toString(),
        QStringLiteral("BNCNNA80A41H501Y/Bianchi/"));
    // The window keeps what the user typed.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->campo(QStringLiteral("nome"))->text(), QStringLiteral("Luigi"));

    // Loaded again, the change goes through, and a second one as well.
    seam->messaggi.clear();
    w->RecuperoDatiDaDB(QStringLiteral("1"));
    for (const char* nome : { "Anna", "Anna Maria" }) {
        w->campo(QStringLiteral("nome"))->setText(QString::fromUtf8(nome));
        ctrl<QPushButton>(w, "PushButton2")->click();
        EXPECT_TRUE(seam->messaggi.isEmpty());
        EXPECT_EQ(valoreSql(QStringLiteral("select nome from intestazioni where id = 1")).toString(),
            QString::fromUtf8(nome));
    }
}
