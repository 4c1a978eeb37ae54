// Deletes from a list whose rows are no longer the stored ones: every list
// that offers "Elimina" deletes a row only while it still holds what the list
// showed, and the lists that fill only when built read their rows again when
// they come back to the front after a change made elsewhere.
#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "app/ContatoreModifiche.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestraConfermaElimina.h"
#include "app/ui/ListaPigra.h"
#include "common/Fixture.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraElencoBanche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"

namespace {

// One list that offers "Elimina": its table, the row it shows as "A" and the
// other row "B" stored later under the same id, how it opens, how its first
// row is selected and what its first row shows.
struct Lista {
    const char* nome;
    QString tabella;
    QString rigaA; // values after "insert into <tabella>"
    QString rigaB;
    QString mostraA; // what the first row shows of A
    QString mostraB;
    std::function<QWidget*()> apri;
    std::function<QString(QWidget*)> primaRiga; // the first row's text, "" when none
    std::function<void(QWidget*)> selezionaPrima;
    const char* bottone;
};

QString righeLista(QWidget* w)
{
    auto* l = w->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
    return l && l->righe() > 0 ? l->testo(0, 0) + QLatin1Char('|') + l->testo(0, 1) : QString();
}

void selezionaLista(QWidget* w) { w->findChild<ListaPigra*>(QStringLiteral("ListaF24"))->seleziona(0); }

QTreeWidget* albero(QWidget* w, const char* nome) { return w->findChild<QTreeWidget*>(QString::fromLatin1(nome)); }

QString righeAlbero(QTreeWidget* l)
{
    return l->topLevelItemCount() > 0 ? l->topLevelItem(0)->text(0) + QLatin1Char('|') + l->topLevelItem(0)->text(1)
                                      : QString();
}

template <class W>
QWidget* apriElenco()
{
    W* w = W::istanza();
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
    return w;
}

QWidget* apriAnagrafica()
{
    FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::istanza();
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
    w->RecuperoDatiDaDB(QStringLiteral("1"));
    return w;
}

Lista modulo(const char* nome, const QString& tabella, std::function<QWidget*()> apri)
{
    return {nome,
            tabella,
            QStringLiteral("(id, idintestazione, delegadata, annotazioni) values (5, 1, '01012020', 'nota A')"),
            QStringLiteral("(id, idintestazione, delegadata, annotazioni) values (5, 1, '02022020', 'nota B')"),
            QStringLiteral("01012020|Rossi"),
            QStringLiteral("02022020|Rossi"),
            std::move(apri),
            righeLista,
            selezionaLista,
            "BottoneElimina"};
}

std::vector<Lista> liste()
{
    std::vector<Lista> l;
    l.push_back({"contribuenti", QStringLiteral("intestazioni"),
                 QStringLiteral("(id, codfisc, cognome, nome) values (5, 'CFA', 'Alfa', 'Anna')"),
                 QStringLiteral("(id, codfisc, cognome, nome) values (5, 'CFB', 'Alfa', 'Bruno')"),
                 QStringLiteral("CFA|Alfa"), QStringLiteral("CFB|Alfa"), apriElenco<FinestraElencoAnagrafiche>,
                 righeLista, selezionaLista, "BottoneElimina"});
    l.push_back({"banche", QStringLiteral("banche"), QStringLiteral("(id, nome, agenzia) values (5, 'Banca A', '1')"),
                 QStringLiteral("(id, nome, agenzia) values (5, 'Banca B', '1')"), QStringLiteral("Banca A|1"),
                 QStringLiteral("Banca B|1"), apriElenco<FinestraElencoBanche>, righeLista, selezionaLista,
                 "BottoneElimina"});
    l.push_back({"F24 del contribuente", QStringLiteral("deleghef24"),
                 QStringLiteral("(id, idintestazione, delegadata, totalecomplessivo) values (5, 1, '01012020', '10,00')"),
                 QStringLiteral("(id, idintestazione, delegadata, totalecomplessivo) values (5, 1, '01012020', '99,00')"),
                 QStringLiteral("01012020|10,00"), QStringLiteral("01012020|99,00"), apriAnagrafica,
                 [](QWidget* w) { return righeAlbero(albero(w, "ListaF24")); },
                 [](QWidget* w) { albero(w, "ListaF24")->topLevelItem(0)->setSelected(true); }, "BottoneEliminaF24"});
    l.push_back({"F23 del contribuente", QStringLiteral("deleghef23"),
                 QStringLiteral("(id, idintestazione, delegadata, totaleerariodebito) values (5, 1, '01012020', '10,00')"),
                 QStringLiteral("(id, idintestazione, delegadata, totaleerariodebito) values (5, 1, '03032020', '10,00')"),
                 QStringLiteral("01012020|10,00"), QStringLiteral("03032020|10,00"), apriAnagrafica,
                 [](QWidget* w) { return righeAlbero(albero(w, "ListaF23")); },
                 [](QWidget* w) { albero(w, "ListaF23")->topLevelItem(0)->setSelected(true); }, "BottoneEliminaF23"});
    l.push_back(modulo("elenco F24", QStringLiteral("deleghef24"), apriElenco<FinestraElencoF24>));
    l.push_back(modulo("elenco F23", QStringLiteral("deleghef23"), apriElenco<FinestraElencoF23>));
    l.push_back(modulo("elenco F24 semplificati", QStringLiteral("deleghef24sempl"), apriElenco<FinestraElencoF24Sempl>));
    l.push_back(modulo("elenco F24 elementi identificativi", QStringLiteral("deleghef24eid"),
                       apriElenco<FinestraElencoF24eid>));
    return l;
}

// Brings `w` to the front, as the window manager does.
bool attiva(QWidget* w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Runs `sql` on a connection of its own, as an import or a restore writes
// the file beside the program's connection, then moves the change count on
// as they do.
void suAltraConnessione(const QStringList& istruzioni)
{
    {
        QSqlDatabase altra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altra"));
        altra.setDatabaseName(appoggioSQLite::dbfile());
        ASSERT_TRUE(altra.open());
        QSqlQuery q(altra);
        ASSERT_TRUE(q.exec(QStringLiteral("begin immediate")));
        for (const QString& s : istruzioni)
            ASSERT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("commit")));
        altra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("altra"));
    ContatoreModifiche::incrementa();
}

// Runs `sql` on the program's connection in one transaction, as another
// window stores.
void inAltraFinestra(const QStringList& istruzioni)
{
    Transazione t(appoggioSQLite::db());
    QSqlQuery q(appoggioSQLite::db());
    for (const QString& s : istruzioni)
        ASSERT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
    t.commit();
}

} // namespace

class EliminazioneMostrataTest : public BancaDatiProva {
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome) values (1, 'CF1', 'Rossi', 'Mario')"));
    }
    void TearDown() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }
    // Presses "Elimina" of `w` and answers "Sì, elimina".
    static void eliminaConferma(QWidget* w, const char* bottone)
    {
        QTimer::singleShot(0, qApp, [] {
            if (FinestraConfermaElimina* d = FinestraConfermaElimina::aperta())
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("PushButton2")), Qt::LeftButton);
        });
        // A dialog still open later is closed, so that the test fails
        // instead of hanging.
        QTimer emergenza;
        emergenza.setSingleShot(true);
        QObject::connect(&emergenza, &QTimer::timeout, qApp, [] {
            if (FinestraConfermaElimina* d = FinestraConfermaElimina::aperta())
                d->done(0);
        });
        emergenza.start(5000);
        QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(bottone));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(EliminazioneMostrataTest, UnaRigaCambiataAltroveNonVieneMaiEliminata)
{
    struct Cambiamento {
        const char* nome;
        std::function<void(const Lista&)> esegui;
        bool restaB; // the row B stays stored (otherwise nothing is left under that id)
    };
    const Cambiamento cambiamenti[] = {
        {"eliminata altrove, poi un'altra archiviata con lo stesso id",
         [](const Lista& l) {
             inAltraFinestra({QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5")});
             inAltraFinestra({QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaB});
         },
         true},
        {"eliminata altrove e basta",
         [](const Lista& l) { inAltraFinestra({QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5")}); },
         false},
        {"importazione",
         [](const Lista& l) {
             suAltraConnessione({QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5"),
                                 QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaB});
         },
         true},
        {"ripristino",
         [](const Lista& l) {
             suAltraConnessione({QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id <> 1"),
                                 QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaB});
         },
         true},
    };
    for (const Lista& l : liste()) {
        for (const Cambiamento& c : cambiamenti) {
            SCOPED_TRACE(std::string(l.nome) + " / " + c.nome);
            sql(QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5"));
            sql(QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaA);
            seam->messaggi.clear();
            QWidget* w = l.apri();
            ASSERT_EQ(l.primaRiga(w), l.mostraA);
            l.selezionaPrima(w);

            c.esegui(l);
            // The window never left the front: its row still shows A.
            ASSERT_EQ(l.primaRiga(w), l.mostraA);
            eliminaConferma(w, l.bottone);

            EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from ") + l.tabella + QStringLiteral(" where id = 5")).toInt(),
                      c.restaB ? 1 : 0);
            ASSERT_FALSE(seam->messaggi.isEmpty());
            EXPECT_EQ(seam->messaggi.last(),
                      QStringLiteral("Il dato è stato modificato o eliminato altrove: non è stato eliminato nulla."));
            // The list shows the rows as they are now.
            if (c.restaB)
                EXPECT_EQ(l.primaRiga(w), l.mostraB);
            else
                EXPECT_NE(l.primaRiga(w), l.mostraA);
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        // Unchanged, the row shown is deleted, and only it.
        SCOPED_TRACE(std::string(l.nome) + " / invariata");
        sql(QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5"));
        sql(QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaA);
        seam->messaggi.clear();
        const int prima = valoreSql(QStringLiteral("select count(*) from ") + l.tabella).toInt();
        QWidget* w = l.apri();
        l.selezionaPrima(w);
        eliminaConferma(w, l.bottone);
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from ") + l.tabella + QStringLiteral(" where id = 5")).toInt(), 0);
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from ") + l.tabella).toInt(), prima - 1);
        EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EliminazioneMostrataTest, LeListeRileggonoLeRigheQuandoTornanoDavantiDopoUnCambiamento)
{
    for (const Lista& l : liste()) {
        SCOPED_TRACE(l.nome);
        sql(QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5"));
        sql(QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaA);
        QWidget* w = l.apri();
        ASSERT_EQ(l.primaRiga(w), l.mostraA);

        QWidget altra;
        altra.show();
        ASSERT_TRUE(attiva(&altra));
        suAltraConnessione({QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5"),
                            QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaB});
        EXPECT_EQ(l.primaRiga(w), l.mostraA);
        ASSERT_TRUE(attiva(w));
        EXPECT_EQ(l.primaRiga(w), l.mostraB);

        // Again, but the click on the first row comes before the activation
        // it causes: the rows are read first, and the click selects the row.
        ASSERT_TRUE(attiva(&altra));
        suAltraConnessione({QStringLiteral("delete from ") + l.tabella + QStringLiteral(" where id = 5"),
                            QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaA});
        auto* vista = w->findChild<QAbstractItemView*>(
            QString::fromLatin1(l.bottone == QByteArrayView("BottoneEliminaF23") ? "ListaF23" : "ListaF24"));
        ASSERT_NE(vista, nullptr);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(vista->model()->index(0, 0)).center());
        ASSERT_TRUE(attiva(w));
        QCoreApplication::processEvents();
        EXPECT_EQ(l.primaRiga(w), l.mostraA);
        EXPECT_TRUE(w->findChild<QPushButton*>(QString::fromLatin1(l.bottone))->isEnabled());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
