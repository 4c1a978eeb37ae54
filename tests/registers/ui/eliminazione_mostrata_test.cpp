// Deletes from a list whose rows are no longer the stored ones: every list
// that offers "Elimina" deletes a row only while it still holds what the list
// showed (for the stored-form lists, also the same taxpayer), and the lists
// that fill only when built read their rows again when they come back to the
// front after a change made elsewhere. The changes are the program's own: a
// store through the storage of the form and register windows, an import, a
// restore.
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

#include <QDir>
#include <QUuid>

#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "backup/CopiaArchivio.h"
#include "forms/f23/ArchivioF23.h"
#include "forms/f23/CampiF23.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24elements/ArchivioF24EI.h"
#include "forms/f24simplified/ArchivioF24Sempl.h"
#include "import/Importazione.h"
#include "registers/ArchivioAnagrafiche.h"
#include "registers/ArchivioBanche.h"
#include "app/ui/FinestraConfermaElimina.h"
#include "app/ui/ListaPigra.h"
#include "common/Fixture.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraElencoBanche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"

namespace {

const QString CfRossi = QStringLiteral("RSSMRA80A01H501U");
const QString CfBianchi = QStringLiteral("BNCLRA85B41F205X");

// A stored form of family `tabella` for the taxpayer with tax code `cf`,
// through the storage the form windows use; returns its id.
qint64 archiviaModulo(const QString& tabella, const QString& cf, const QString& data, const QString& nota)
{
    if (tabella == QLatin1String("deleghef24"))
        return ArchivioF24::archivia({{QStringLiteral("codfisc"), cf}, {QStringLiteral("DelegaData"), data},
                                      {QStringLiteral("Annotazioni"), nota}})
            .idDelega;
    if (tabella == QLatin1String("deleghef23"))
        return ArchivioF23::archivia({{CampiF23::campiIntestazione(1).front().controllo, cf},
                                      {QStringLiteral("DelegaData"), data},
                                      {QStringLiteral("Annotazioni"), nota}})
            .idDelega;
    if (tabella == QLatin1String("deleghef24sempl")) {
        ValoriF24Sempl v;
        v.campi = {{QStringLiteral("codfisc"), cf}, {QStringLiteral("DelegaData"), data}, {QStringLiteral("Annotazioni"), nota}};
        return ArchivioF24Sempl::archivia(v).idDelega;
    }
    // The identification-elements window hands its values by column name.
    return ArchivioF24EI::archivia({{QStringLiteral("codfisc"), cf}, {QStringLiteral("delegadata"), data},
                                    {QStringLiteral("annotazioni"), nota}})
        .idDelega;
}

// One row imported through the import code: an F23 (no date, no notes) or
// a simplified F24 for the taxpayer `cf` (a new one when `cognome` is given
// and no taxpayer has that code).
void importa(const QString& tabella, const QString& cf, const QString& cognome, const QString& data, const QString& nota)
{
    if (tabella == QLatin1String("deleghef23")) {
        QStringList r(25);
        r[0] = cf;
        r[1] = cognome;
        ASSERT_EQ(Importazione::importaF23({r}).archiviati, 1);
    } else {
        QStringList r(18);
        r[0] = cf;
        r[1] = cognome;
        r[16] = data;
        r[17] = nota;
        ASSERT_EQ(Importazione::importaF24Sempl({r}, false).archiviati, 1);
    }
}

// A restore of a backup of the current data in which `istruzioni` ran: a
// backup made by the program, changed as an older state of the data would
// be, then restored through the restore's own steps.
void ripristinaCon(const QString& cartella, const QStringList& istruzioni)
{
    QString errore;
    const QString nome = QStringLiteral("copia-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_EQ(CopiaArchivio::eseguiBackup(cartella, nome, false, &errore), CopiaArchivio::EsitoBackup::Eseguito)
        << errore.toStdString();
    const QString percorso = QDir(cartella).filePath(nome);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(percorso);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        for (const QString& s : istruzioni)
            ASSERT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(percorso);
    ASSERT_TRUE(r.riuscito) << r.errore.toStdString();
}

// One change made elsewhere while a list shows row A: what it does, and
// whether a row stays stored under A's id (B, shown once the list refills).
struct Cambiamento {
    const char* nome;
    std::function<void(const QString& cartella)> esegui;
    bool restaB;
    QString mostraB; // what the first row shows afterwards, when B stays
};

// One list that offers "Elimina": its table, the row A it shows, how it
// opens, how its first row is selected, what its first row shows, and the
// changes that make its row stale.
struct Lista {
    const char* nome;
    QString tabella;
    qint64 id; // A's id: the next one of its table, so that a store reuses it
    QString rigaA; // values after "insert into <tabella>"
    QString mostraA; // what the first row shows of A
    std::function<QWidget*()> apri;
    std::function<QString(QWidget*)> primaRiga; // the first row's text, "" when none
    std::function<void(QWidget*)> selezionaPrima;
    const char* bottone;
    std::vector<Cambiamento> cambiamenti;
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

void elimina(const QString& tabella, qint64 id) { ASSERT_TRUE(appoggioSQLite::eliminaRiga(tabella, id)); }

QString del(const QString& tabella, qint64 id)
{
    return QStringLiteral("delete from ") + tabella + QStringLiteral(" where id = ") + QString::number(id);
}

// The changes every stored form may meet: stored again under its id by
// another taxpayer with the same date and notes, or by the same taxpayer
// with another date; deleted; given to another taxpayer by a restore; and,
// for the families that are imported, an import under its id.
std::vector<Cambiamento> cambiamentiModulo(const QString& tabella, const QString& vista)
{
    const bool listaContribuente = vista == QLatin1String("contribuente");
    // What the first row shows: the taxpayer window lists date and total,
    // the stored-form lists date and surname.
    const auto mostra = [](const char* data, const char* altro) -> QString {
        return QString::fromLatin1(data) + QLatin1Char('|') + QString::fromLatin1(altro);
    };
    std::vector<Cambiamento> c;
    c.push_back({"eliminata altrove, poi archiviata con lo stesso id da un altro contribuente con la stessa data e note",
                 [tabella](const QString&) {
                     elimina(tabella, 1);
                     EXPECT_EQ(archiviaModulo(tabella, CfBianchi, QStringLiteral("01012020"), QStringLiteral("nota A")), 1);
                 },
                 true, listaContribuente ? QString() : mostra("01012020", "Bianchi")});
    c.push_back({"eliminata altrove, poi archiviata con lo stesso id e un'altra data",
                 [tabella](const QString&) {
                     elimina(tabella, 1);
                     EXPECT_EQ(archiviaModulo(tabella, CfRossi, QStringLiteral("02022020"), QStringLiteral("nota A")), 1);
                 },
                 true, mostra("02022020", listaContribuente ? "" : "Rossi")});
    c.push_back({"eliminata altrove e basta", [tabella](const QString&) { elimina(tabella, 1); }, false, QString()});
    c.push_back({"data a un altro contribuente da un ripristino",
                 [tabella](const QString& cartella) {
                     ripristinaCon(cartella, {QStringLiteral("update ") + tabella
                                              + QStringLiteral(" set idintestazione = 2 where id = 1")});
                 },
                 true, listaContribuente ? QString() : mostra("01012020", "Bianchi")});
    if (tabella == QLatin1String("deleghef24sempl") || tabella == QLatin1String("deleghef23"))
        c.push_back({"eliminata altrove, poi importata con lo stesso id per un altro contribuente",
                     [tabella](const QString&) {
                         elimina(tabella, 1);
                         importa(tabella, CfBianchi, QString(), QStringLiteral("01012020"), QStringLiteral("nota A"));
                     },
                     true,
                     listaContribuente ? QString()
                                       : mostra(tabella == QLatin1String("deleghef23") ? "" : "01012020", "Bianchi")});
    return c;
}

Lista modulo(const char* nome, const QString& tabella, std::function<QWidget*()> apri)
{
    return {nome,
            tabella,
            1,
            QStringLiteral("(id, idintestazione, delegadata, annotazioni) values (1, 1, '01012020', 'nota A')"),
            QStringLiteral("01012020|Rossi"),
            std::move(apri),
            righeLista,
            selezionaLista,
            "BottoneElimina",
            cambiamentiModulo(tabella, QStringLiteral("elenco"))};
}

std::vector<Lista> liste()
{
    std::vector<Lista> l;
    const auto nuovoContribuente = [](const char* cf) {
        Anagrafica a;
        a.imposta(QStringLiteral("codfisc"), QString::fromLatin1(cf));
        a.imposta(QStringLiteral("cognome"), QStringLiteral("Alfa"));
        EXPECT_EQ(ArchivioAnagrafiche::inserisci(a), 3);
    };
    l.push_back({"contribuenti", QStringLiteral("intestazioni"), 3,
                 QStringLiteral("(id, codfisc, cognome, nome) values (3, 'CFA', 'Alfa', 'Anna')"),
                 QStringLiteral("CFA|Alfa"), apriElenco<FinestraElencoAnagrafiche>, righeLista, selezionaLista,
                 "BottoneElimina",
                 {{"eliminato altrove, poi archiviato con lo stesso id",
                   [=](const QString&) {
                       elimina(QStringLiteral("intestazioni"), 3);
                       nuovoContribuente("CFB");
                   },
                   true, QStringLiteral("CFB|Alfa")},
                  {"eliminato altrove, poi un'importazione F23 ne crea un altro con lo stesso id",
                   [](const QString&) {
                       elimina(QStringLiteral("intestazioni"), 3);
                       importa(QStringLiteral("deleghef23"), QStringLiteral("CFC"), QStringLiteral("Alfa"), {}, {});
                   },
                   true, QStringLiteral("CFC|Alfa")},
                  {"eliminato altrove, poi un'importazione F24 semplificata ne crea un altro con lo stesso id",
                   [](const QString&) {
                       elimina(QStringLiteral("intestazioni"), 3);
                       importa(QStringLiteral("deleghef24sempl"), QStringLiteral("CFD"), QStringLiteral("Alfa"),
                               QStringLiteral("01012020"), {});
                   },
                   true, QStringLiteral("CFD|Alfa")},
                  {"cambiato da un ripristino",
                   [](const QString& cartella) {
                       ripristinaCon(cartella, {QStringLiteral("update intestazioni set codfisc = 'CFE' where id = 3")});
                   },
                   true, QStringLiteral("CFE|Alfa")}}});
    l.push_back({"banche", QStringLiteral("banche"), 1, QStringLiteral("(id, nome, agenzia) values (1, 'Banca A', '1')"),
                 QStringLiteral("Banca A|1"), apriElenco<FinestraElencoBanche>, righeLista, selezionaLista,
                 "BottoneElimina",
                 {{"eliminata altrove, poi archiviata con lo stesso id",
                   [](const QString&) {
                       elimina(QStringLiteral("banche"), 1);
                       Banca b;
                       b.nome = QStringLiteral("Banca B");
                       b.agenzia = QStringLiteral("1");
                       EXPECT_EQ(ArchivioBanche::inserisci(b), 1);
                   },
                   true, QStringLiteral("Banca B|1")},
                  {"cambiata da un ripristino",
                   [](const QString& cartella) {
                       ripristinaCon(cartella, {QStringLiteral("update banche set nome = 'Banca C' where id = 1")});
                   },
                   true, QStringLiteral("Banca C|1")}}});
    l.push_back({"F24 del contribuente", QStringLiteral("deleghef24"), 1,
                 QStringLiteral("(id, idintestazione, delegadata, annotazioni, totalecomplessivo) "
                                "values (1, 1, '01012020', 'nota A', '')"),
                 QStringLiteral("01012020|"), apriAnagrafica, [](QWidget* w) { return righeAlbero(albero(w, "ListaF24")); },
                 [](QWidget* w) { albero(w, "ListaF24")->topLevelItem(0)->setSelected(true); }, "BottoneEliminaF24",
                 cambiamentiModulo(QStringLiteral("deleghef24"), QStringLiteral("contribuente"))});
    l.push_back({"F23 del contribuente", QStringLiteral("deleghef23"), 1,
                 QStringLiteral("(id, idintestazione, delegadata, annotazioni, totaleerariodebito) "
                                "values (1, 1, '01012020', 'nota A', '')"),
                 QStringLiteral("01012020|"), apriAnagrafica, [](QWidget* w) { return righeAlbero(albero(w, "ListaF23")); },
                 [](QWidget* w) { albero(w, "ListaF23")->topLevelItem(0)->setSelected(true); }, "BottoneEliminaF23",
                 cambiamentiModulo(QStringLiteral("deleghef23"), QStringLiteral("contribuente"))});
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

} // namespace

class EliminazioneMostrataTest : public BancaDatiProva {
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome) values (1, '%1', 'Rossi', 'Mario')")
                .arg(CfRossi));
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome) values (2, '%1', 'Bianchi', 'Laura')")
                .arg(CfBianchi));
        cartella = m_tmp.path() + QStringLiteral("/Scrivania");
        QDir().mkpath(cartella);
    }
    // Back to the state of SetUp() plus row A of `l`, for the next case.
    void preparaA(const Lista& l)
    {
        for (const QString& t : Schema::tabelle())
            sql(QStringLiteral("delete from ") + t + (t == QLatin1String("intestazioni") ? QStringLiteral(" where id > 2") : QString()));
        sql(QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaA);
    }
    QString cartella;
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
    for (const Lista& l : liste()) {
        for (const Cambiamento& c : l.cambiamenti) {
            SCOPED_TRACE(std::string(l.nome) + " / " + c.nome);
            preparaA(l);
            seam->messaggi.clear();
            QWidget* w = l.apri();
            ASSERT_EQ(l.primaRiga(w), l.mostraA);
            l.selezionaPrima(w);
            const QByteArray prima =
                appoggioSQLite::improntaRiga(l.tabella, l.id).isEmpty() ? QByteArray() : appoggioSQLite::improntaRiga(l.tabella, l.id);

            c.esegui(cartella);
            // The window never left the front: its row still shows A.
            ASSERT_EQ(l.primaRiga(w), l.mostraA);
            const QByteArray dopo = appoggioSQLite::improntaRiga(l.tabella, l.id);
            EXPECT_NE(dopo, prima);
            eliminaConferma(w, l.bottone);

            // What is stored under A's id now is never deleted.
            EXPECT_EQ(appoggioSQLite::improntaRiga(l.tabella, l.id), dopo);
            EXPECT_EQ(dopo.isEmpty(), !c.restaB);
            ASSERT_FALSE(seam->messaggi.isEmpty());
            EXPECT_EQ(seam->messaggi.last(),
                      QStringLiteral("Il dato è stato modificato o eliminato altrove: non è stato eliminato nulla."));
            // The list shows the rows as they are now.
            if (!c.mostraB.isEmpty())
                EXPECT_EQ(l.primaRiga(w), c.mostraB);
            else
                EXPECT_NE(l.primaRiga(w), l.mostraA);
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        // Unchanged, the row shown is deleted, and only it.
        SCOPED_TRACE(std::string(l.nome) + " / invariata");
        preparaA(l);
        seam->messaggi.clear();
        const int prima = valoreSql(QStringLiteral("select count(*) from ") + l.tabella).toInt();
        QWidget* w = l.apri();
        l.selezionaPrima(w);
        eliminaConferma(w, l.bottone);
        EXPECT_TRUE(appoggioSQLite::improntaRiga(l.tabella, l.id).isEmpty());
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from ") + l.tabella).toInt(), prima - 1);
        EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EliminazioneMostrataTest, LeListeRileggonoLeRigheQuandoTornanoDavantiDopoUnCambiamento)
{
    for (const Lista& l : liste()) {
        // Every change of the list's table that the program makes: stores,
        // imports and restores.
        for (const Cambiamento& c : l.cambiamenti) {
            if (c.mostraB.isEmpty())
                continue;
            SCOPED_TRACE(std::string(l.nome) + " / " + c.nome);
            preparaA(l);
            QWidget* w = l.apri();
            ASSERT_EQ(l.primaRiga(w), l.mostraA);

            QWidget altra;
            altra.show();
            ASSERT_TRUE(attiva(&altra));
            c.esegui(cartella);
            EXPECT_EQ(l.primaRiga(w), l.mostraA);
            ASSERT_TRUE(attiva(w));
            EXPECT_EQ(l.primaRiga(w), c.mostraB);

            // Again, but the click on the first row comes before the
            // activation it causes: the rows are read first, and the click
            // selects the row.
            ASSERT_TRUE(attiva(&altra));
            ripristinaCon(cartella, {del(l.tabella, l.id), QStringLiteral("insert into ") + l.tabella + QLatin1Char(' ') + l.rigaA});
            auto* vista = w->findChild<QAbstractItemView*>(
                QString::fromLatin1(l.bottone == QByteArrayView("BottoneEliminaF23") ? "ListaF23" : "ListaF24"));
            ASSERT_NE(vista, nullptr);
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {},
                              vista->visualRect(vista->model()->index(0, 0)).center());
            ASSERT_TRUE(attiva(w));
            QCoreApplication::processEvents();
            EXPECT_EQ(l.primaRiga(w), l.mostraA);
            EXPECT_TRUE(w->findChild<QPushButton*>(QString::fromLatin1(l.bottone))->isEnabled());
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
