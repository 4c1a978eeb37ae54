/*
 * Tests how the application starts and closes on a test data folder: it creates or updates
 * brivon.sdb, leaves a damaged or locked one alone, and says what went wrong. Most tests start it
 * through avvia(); avviaProgramma() serves where the order of main window and data file matters.
 * What the user would see is read from seam, which records messages and questions and gives the
 * queued answers. GestoriMenuTest then calls the menu commands on a started application. The App
 * object and the database connection are shared by the whole process, so tests clear or close what
 * they leave behind.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "app/ApritoreModuli.h"
#include "app/FileArchivio.h"
#include "app/ComandiApplicazione.h"
#include "app/Impostazioni.h"
#include "app/Schema.h"
#include "app/StampaLista.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/ModuliStampabili.h"
#include "applicazione/ui/App.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraInfo.h"
#include "backup/ui/EseguiBackUp.h"
#include "backup/ui/EseguiRipristino.h"
#include "common/Fixture.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ControlloVersione.h"

namespace {

const QString ErroreConnessione =
    QStringLiteral("Errore di connessione al database. Se il problema persiste contattare l'assistenza di Brivon!");

QByteArray contenuto(const QString& percorso)
{
    QFile f(percorso);
    // A file that cannot be opened and an empty one look the same here, so existence has to be
    // checked apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scrivi(const QString& percorso, const QByteArray& dati)
{
    // Makes the parent folders first, so a test can plant a file in a data folder that does not
    // exist yet.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

template <class W>
W* figlio(QWidget* w, const char* nome)
{
    return w->findChild<W*>(QString::fromLatin1(nome));
}

int colonne(const QString& tabella)
{
    // Qt returns an empty record for a table it does not find, so a missing table counts as 0
    // columns and fails the comparison.
    return appoggioSQLite::db().record(tabella).count();
}

void chiudiFinestre()
{
    QApplication::closeAllWindows();
    // Closing only posts the deletion of windows that delete themselves. Delivering it now makes
    // the aperta() functions stop finding them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class AppTest : public CartellaDatiProva {
protected:
    void TearDown() override
    {
        // Must come before the windows close: with the flag on, closing the last one would ask the
        // application to quit and could end the event loops of later tests.
        QApplication::setQuitOnLastWindowClosed(false);
        chiudiFinestre();
        CartellaDatiProva::TearDown();
    }
    // Drops the result of Event_Open, since tests of failed starts use it as well and judge by
    // messages and files.
    void avvia()
    {
        App::istanza()->Event_Open();
        // Test runs have no main loop to end; keep nested loops running.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    QString file() const { return cartellaDati() + QStringLiteral("/brivon.sdb"); }
};

TEST_F(AppTest, PrimoAvvioCreaIlFileConLeSeiTabelle)
{
    ASSERT_FALSE(QFile::exists(file()));
    // Called directly, because avvia() would switch the quit flag off before it could be checked.
    App::istanza()->Event_Open();
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(App::istanza()->AutoQuit());
    QApplication::setQuitOnLastWindowClosed(false);

    EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(appoggioSQLite::dbfile(), file());
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_TRUE(appoggioSQLite::db().isOpen());
    // Table names with their number of columns. The test that updates an older file expects the
    // same 182, 160 and 8, so a change of schema has to be made in both places.
    const std::pair<const char*, int> attese[] = {{"intestazioni", 13}, {"deleghef24", 182}, {"deleghef24sempl", 148},
                                                  {"deleghef24eid", 160}, {"deleghef23", 56}, {"banche", 8}};
    for (const auto& [t, n] : attese)
        EXPECT_EQ(colonne(QString::fromLatin1(t)), n) << t;

    // A second start finds the file and changes nothing.
    App::istanza()->Event_Close();
    // Read once the database is closed, when no write is pending; the second reading below follows
    // a close too, so the two can be compared byte by byte.
    const QByteArray prima = contenuto(file());
    avvia();
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(appoggioSQLite::db().isOpen());
    App::istanza()->Event_Close();
    EXPECT_EQ(contenuto(file()), prima);
}

TEST_F(AppTest, FileDiVersionePrecedenteVieneAggiornato)
{
    {
        QDir().mkpath(cartellaDati());
        // A connection of its own, apart from the one the application uses. The braces end c and q
        // before removeDatabase, which warns about a connection still in use.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vecchio"));
        c.setDatabaseName(file());
        ASSERT_TRUE(c.open());
        Schema::creaTabelleVersionePrecedente(c);
        QSqlQuery q(c);
        // The row to find again after the start: the update must add what is missing and keep the
        // data, not make the tables anew.
        ASSERT_TRUE(q.exec(QStringLiteral("insert into banche (id, nome) values (4, 'Banca Vecchia')")));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vecchio"));

    avvia();
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_EQ(colonne(QStringLiteral("deleghef24")), 182);
    EXPECT_EQ(colonne(QStringLiteral("deleghef24eid")), 160);
    EXPECT_EQ(colonne(QStringLiteral("banche")), 8);
    QSqlQuery q(appoggioSQLite::db());
    ASSERT_TRUE(q.exec(QStringLiteral("select nome from banche where id = 4")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Banca Vecchia"));
}

TEST_F(AppTest, FileCheNonSiApreDaUnSoloMessaggioENonVieneToccato)
{
    // SQLite reads a file's header only when it first needs the content, so opening alone may seem
    // to succeed. The start must notice anyway, say so once and leave the bytes as they were.
    const QByteArray rovinato("questo non e' un database SQLite, ma un file qualunque\n");
    scrivi(file(), rovinato);
    avvia();
    EXPECT_EQ(seam->messaggi, QStringList{ErroreConnessione});
    EXPECT_FALSE(appoggioSQLite::db().isOpen());
    EXPECT_EQ(contenuto(file()), rovinato);
    App::istanza()->Event_Close(); // nothing to commit: no failure either
}

TEST_F(AppTest, CreazioneFallitaNonLasciaFile)
{
    // The data folder is a plain file: nothing can be created in it.
    scrivi(cartellaDati(), "non una cartella");
    avvia();
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Database non creato")});
    EXPECT_FALSE(appoggioSQLite::db().isOpen());
    EXPECT_FALSE(QFileInfo(file()).exists());
}

TEST_F(AppTest, AvvisoVecchioArchivioDopoIMessaggiDelDatabase)
{
    // The warning about the old archive quotes this setting, so the address is searched for in its
    // text below.
    Impostazioni::imposta(QStringLiteral("Generale/EmailAssistenza"), QStringLiteral("aiuto@esempio.it"));
    scrivi(file(), "rovinato");
    // Not a database at all: the warning depends on the file being there, and its bytes must stay
    // the same.
    scrivi(cartellaDati() + QStringLiteral("/pagamenti.sdb"), "vecchio");
    avvia();
    ASSERT_EQ(seam->messaggi.size(), 2);
    EXPECT_EQ(seam->messaggi[0], ErroreConnessione);
    const QString avviso = seam->messaggi[1];
    EXPECT_TRUE(avviso.startsWith(QStringLiteral("Attenzione!!!! Avviso importantissimo!!!") + QChar(13)
                                  + QStringLiteral("Nella nuova versione di Brivon")));
    EXPECT_TRUE(avviso.contains(QStringLiteral("inviandoci una mail all'indirizzo aiuto@esempio.it . Il software")));
    EXPECT_TRUE(avviso.endsWith(QStringLiteral("entro poche ore dalla richiesta.")));
    EXPECT_EQ(contenuto(cartellaDati() + QStringLiteral("/pagamenti.sdb")), QByteArray("vecchio"));

    // Shown at every start while the file is there, after a creation too.
    seam->messaggi.clear();
    // With the damaged file gone this start creates a new one without complaint, which leaves the
    // old-archive warning as the only message.
    QFile::remove(file());
    avvia();
    EXPECT_EQ(seam->messaggi, QStringList{App::avvisoVecchioArchivio()});

    QFile::remove(cartellaDati() + QStringLiteral("/pagamenti.sdb"));
    seam->messaggi.clear();
    avvia();
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(AppTest, ChiusuraConfermaEChiude)
{
    avvia();
    {
        QSqlDatabase db = appoggioSQLite::db();
        // Left open on purpose. SQLite rolls back a transaction still open when its connection
        // closes, so the row survives only if Event_Close commits first. The braces also end the
        // query before that close.
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("insert into banche (id, nome) values (1, 'In sospeso')")));
    }
    App::istanza()->Event_Close();
    EXPECT_FALSE(appoggioSQLite::db().isOpen());

    // A new connection, so the row is read from what the close left on disk.
    ASSERT_TRUE(appoggioSQLite::connettidb());
    QSqlQuery r(appoggioSQLite::db());
    ASSERT_TRUE(r.exec(QStringLiteral("select nome from banche where id = 1")));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), QStringLiteral("In sospeso"));
}

// The four items the application object serves, whichever window is in front.
class GestoriMenuTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        avvia();
        // This text outlives a test, and a format confirmed earlier in the process would change
        // the page the dialog opens on.
        StampaLista::formatodistampa().clear();
    }
};

TEST_F(GestoriMenuTest, BackupDueVolteUnaFinestra)
{
    App* app = App::istanza();
    EXPECT_TRUE(app->_BackUpRipristinoEseguireBackup_Action());
    EseguiBackUp* w = EseguiBackUp::aperta();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(figlio<QLineEdit>(w, "NomeFileBackUp")->text(), EseguiBackUp::nomeProposto(QDate::currentDate()));
    // Marks the window by hand. A second command that made a new window, or filled in the proposed
    // name again, would lose this text.
    figlio<QLineEdit>(w, "NomeFileBackUp")->setText(QStringLiteral("scritto a mano"));

    EXPECT_TRUE(app->_BackUpRipristinoEseguireBackup_Action());
    EXPECT_EQ(EseguiBackUp::aperta(), w);
    EXPECT_EQ(figlio<QLineEdit>(w, "NomeFileBackUp")->text(), QStringLiteral("scritto a mano"));

    w->close();
    // The window is gone only once its deletion is delivered; the next command then makes a new
    // one, with the proposed name back in the field.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(EseguiBackUp::aperta(), nullptr);
    EXPECT_TRUE(app->_BackUpRipristinoEseguireBackup_Action());
    EXPECT_EQ(figlio<QLineEdit>(EseguiBackUp::aperta(), "NomeFileBackUp")->text(), EseguiBackUp::nomeProposto(QDate::currentDate()));
}

TEST_F(GestoriMenuTest, RipristinoDueVolteUnaFinestra)
{
    EXPECT_TRUE(App::istanza()->_BackUpRipristinoEseguireripristino_Action());
    EseguiRipristino* w = EseguiRipristino::aperta();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(App::istanza()->_BackUpRipristinoEseguireripristino_Action());
    EXPECT_EQ(EseguiRipristino::aperta(), w);
}

TEST_F(GestoriMenuTest, InfoDueVolteUnaFinestra)
{
    EXPECT_TRUE(App::istanza()->_ArchivioInfosuBrivon_Action());
    FinestraInfo* w = FinestraInfo::aperta();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(App::istanza()->_ArchivioInfosuBrivon_Action());
    EXPECT_EQ(FinestraInfo::aperta(), w);
    // istanza() gives the open window too, not a second one.
    EXPECT_EQ(FinestraInfo::istanza(), w);
}

TEST_F(GestoriMenuTest, FormatoDiStampaMostraIlDialogoEScriveIlFile)
{
    seam->esitiDialoghi = {false};
    EXPECT_TRUE(App::istanza()->_ArchivioFormatodistampa_Action());
    EXPECT_EQ(seam->dialoghiFormato, 1);
    // The cancelled dialog still leaves a file, because there was none and the starting format is
    // written.
    EXPECT_TRUE(QFile::exists(StampaLista::percorsoPreferenze()));
}

TEST_F(GestoriMenuTest, LeVociDelMenuChiamanoIGestori)
{
    // Goes the user's way, from the named item through its action to the handler. The tests above
    // call the handlers directly and would pass even with the items unconnected.
    BarraMenu1::azione(QStringLiteral("BackUpRipristinoEseguireBackup"))->trigger();
    EXPECT_NE(EseguiBackUp::aperta(), nullptr);
    BarraMenu1::azione(QStringLiteral("BackUpRipristinoEseguireripristino"))->trigger();
    EXPECT_NE(EseguiRipristino::aperta(), nullptr);
    BarraMenu1::azione(QStringLiteral("ArchivioInfosuBrivon"))->trigger();
    EXPECT_NE(FinestraInfo::aperta(), nullptr);
    BarraMenu1::azione(QStringLiteral("ArchivioFormatodistampa"))->trigger();
    EXPECT_EQ(seam->dialoghiFormato, 1);
}

TEST_F(GestoriMenuTest, CtrlPInUnaFinestraConLaBarraApreIlFormato)
{
    // One refusal for each of the two rounds.
    seam->esitiDialoghi = {false, false};
    // The first window is destroyed before the second is made, so the shortcut must outlive the
    // window it was attached to. The count must grow by exactly one at each key press: 1, then 2.
    for (int i = 0; i < 2; ++i) {
        FinestraBase w;
        auto* contenuto = new QWidget(&w);
        auto* campo = new QLineEdit(contenuto);
        w.impostaContenuto(contenuto, 200, 100);
        BarraMenu1::applica(&w);
        w.show();
        w.activateWindow();
        // Qt matches shortcuts against the active window, so being visible is not enough.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(seam->dialoghiFormato, i + 1);
    }
}

TEST_F(AppTest, AvvioRegistraLeAreeDeiModuliEIComandiDelMenu)
{
    // The registry outlives a test. Without this removal, an entry left by an earlier start would
    // hide that this one registered nothing.
    ApritoreModuli::rimuovi(QStringLiteral("deleghef24"));
    avvia();
    // The ordinary F24 opens and prints its stored forms through the registries.
    EXPECT_TRUE(ApritoreModuli::registrato(QStringLiteral("deleghef24")));
    const ModuliStampabili::Famiglia* f24 = ModuliStampabili::trova(QStringLiteral("deleghef24"));
    ASSERT_NE(f24, nullptr);
    // All four functions must be set: a family lacking one would still be found by name and go
    // wrong only in use.
    EXPECT_TRUE(f24->leggi && f24->importoNonValido && f24->prepara && f24->disegna);
    // The menu bar's commands reach the application.
    EXPECT_TRUE(ComandiApplicazione::esegui(ComandiApplicazione::Comando::InfoSuBrivon));
    EXPECT_NE(FinestraInfo::aperta(), nullptr);
    App::istanza()->Event_Close();
}

// A second copy on the same data file ends at once with its message, without
// creating or opening the file; the actions that need it say why they cannot.
TEST_F(AppTest, SecondaCopiaSiFermaConIlSuoMessaggio)
{
    QDir().mkpath(cartellaDati());
    // The lock lies beside the data file, under the same name plus .lock. A QLockFile held by
    // another object is refused even inside one process, so this one can play the other copy.
    QLockFile altraCopia(file() + QStringLiteral(".lock"));
    ASSERT_TRUE(altraCopia.tryLock(0));
    // False tells the caller not to go on. The flag is reset on the next line as avvia() does,
    // since Event_Open is called directly.
    EXPECT_FALSE(App::istanza()->Event_Open());
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Brivon è già in esecuzione")});
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_FALSE(appoggioSQLite::db().isOpen());
    altraCopia.unlock();

    // Once the other copy is gone the start goes through.
    seam->messaggi.clear();
    EXPECT_TRUE(App::istanza()->Event_Open());
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(appoggioSQLite::db().isOpen());
}

// After a start that could not use the data file, every action that needs it
// says "Archivio non disponibile" with the reason, never an empty box.
TEST_F(AppTest, DopoUnAvvioFallitoLeAzioniDiconoPerche)
{
    QDir().mkpath(file()); // a folder where the data file should be
    avvia();
    ASSERT_EQ(seam->messaggi.size(), 1);
    // Taken from the start's own message, so the check below proves that the action repeats that
    // same reason and not another one.
    const QString motivo = seam->messaggi[0];
    EXPECT_TRUE(motivo.contains(QStringLiteral("cartella")));
    seam->messaggi.clear();
    EXPECT_FALSE(appoggioSQLite::verificaArchivio());
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Archivio non disponibile\n\n") + motivo});
    // The folder in the way is neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// The program's own start shows the main window before it deals with the data
// file: what the file holds is reported over the window, a new file is made
// once the window is on screen, and a data action that comes earlier opens
// the file first. A second copy makes no window at all.
TEST_F(AppTest, LaFinestraPrincipaleArrivaPrimaDelFileDiDati)
{
    struct Caso {
        const char* nome;
        bool file; // random bytes at the data path; otherwise nothing there
        bool azionePrima; // a data action before the first paint
        // The messages expected over the whole round, in order; an empty list means that none may
        // appear.
        QStringList messaggi;
        bool aperto;
    };
    // Eight bytes repeated 600 times, 4800 in all, with no SQLite header. The same bytes are
    // compared after the round to show that the file was not written.
    const QByteArray casuali = QByteArray::fromHex("8f1c22a0ffee0017").repeated(600);
    const QString nonDisponibile = QStringLiteral("Archivio non disponibile\n\n") + ErroreConnessione;
    // An early action on a bad file gives two messages: first the action's own, with the reason,
    // then the one from the start. With no file, the action simply finds the new archive.
    const std::vector<Caso> casi = {
        { "nessun file", false, false, {}, true },
        { "byte casuali", true, false, { ErroreConnessione }, false },
        { "nessun file, un'azione prima del disegno", false, true, {}, true },
        { "byte casuali, un'azione prima del disegno", true, true, { nonDisponibile, ErroreConnessione }, false },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Wipes the folder, so a case does not find the file made by the one before.
        QDir(cartellaDati()).removeRecursively();
        if (c.file)
            scrivi(file(), casuali);
        seam->messaggi.clear();
        QStringList conFinestra;
        // Runs at the moment of each message and notes it only if the main window is visible then.
        // When conFinestra equals the expected list, no message came before the window. It refers
        // to variables of this round, so it is cleared before they go.
        seam->alMessaggio = [&](const QString& m) {
            const FinestraPrincipale* f = FinestraPrincipale::aperta();
            if (f && f->isVisible())
                conFinestra << m;
        };

        bool completata = false;
        // Connected before the start, so the signal cannot be missed, and disconnected after the
        // wait, because completata lives only for this round.
        const QMetaObject::Connection collegamento = QObject::connect(
            App::istanza(), &App::aperturaCompletata, App::istanza(), [&] { completata = true; });
        ASSERT_TRUE(App::istanza()->avviaProgramma());
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_NE(FinestraPrincipale::aperta(), nullptr);
        EXPECT_TRUE(FinestraPrincipale::aperta()->isVisible());
        // Nothing of the data file yet.
        EXPECT_FALSE(completata);
        EXPECT_TRUE(seam->messaggi.isEmpty());
        EXPECT_TRUE(FileArchivio::avvioInAttesa());
        EXPECT_EQ(QFileInfo::exists(file()), c.file);
        if (c.azionePrima) {
            // The action does not wait for the first paint: it has the file opened at once, and
            // its answer must agree with the state at the end of the round.
            EXPECT_EQ(appoggioSQLite::verificaArchivio(), c.aperto);
        }

        // What comes after the first paint.
        EXPECT_TRUE(QTest::qWaitFor([&] { return completata; }, 60000));
        QObject::disconnect(collegamento);
        EXPECT_FALSE(FileArchivio::avvioInAttesa());
        EXPECT_EQ(seam->messaggi, c.messaggi);
        EXPECT_EQ(conFinestra, c.messaggi);
        EXPECT_EQ(appoggioSQLite::disponibile(), c.aperto);
        if (c.file) {
            EXPECT_EQ(contenuto(file()), casuali);
        } else {
            EXPECT_EQ(colonne(QStringLiteral("banche")), 8);
        }

        seam->alMessaggio = nullptr;
        // Set for this one close and put back at once, so it does not carry over into the next
        // round.
        ForzaQuit = true;
        FinestraPrincipale::aperta()->close();
        ForzaQuit = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        App::istanza()->Event_Close();
    }

    // Another copy holds the data file: its message, and no window.
    QLockFile altraCopia(file() + QStringLiteral(".lock"));
    // The lock is free only because the Event_Close of the last round let it go.
    ASSERT_TRUE(altraCopia.tryLock(0));
    seam->messaggi.clear();
    EXPECT_FALSE(App::istanza()->avviaProgramma());
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Brivon è già in esecuzione") });
    EXPECT_EQ(FinestraPrincipale::aperta(), nullptr);
    EXPECT_FALSE(FileArchivio::avvioInAttesa());
}

// No data file, but the data a restore kept beside it: the start makes
// nothing by itself, says so and offers the newest kept file (never a
// restore's copy, which may be partial); the kept file stays.
TEST_F(AppTest, SenzaArchivioMaConIDatiConservatiNonCreaNullaEOffreDiRimetterli)
{
    const auto archivio = [](const QString& percorso, const char* cognome) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        const QString nome = QStringLiteral("prova-conservato");
        {
            // Makes a real database with one taxpayer, whose surname tells which file it is; the
            // data read after the start then shows which one was put back. The connection name is
            // the same at every call, so it is removed each time, once c and q are gone.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            c.setDatabaseName(percorso);
            ASSERT_TRUE(c.open());
            Schema::creaTabelle(c);
            QSqlQuery q(c);
            ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (id, cognome) values (1, '%1')")
                                   .arg(QString::fromLatin1(cognome))));
            c.close();
        }
        QSqlDatabase::removeDatabase(nome);
    };
    // The stamp in the name gives the age: 20250101 is newer than 20240101. The restore's copy has
    // a different ending, and that alone tells it from a kept file.
    const QString vecchio = FileArchivio::prefissoConservato(file()) + QStringLiteral("20240101-101010000");
    const QString recente = FileArchivio::prefissoConservato(file()) + QStringLiteral("20250101-101010000");
    const QString copia = file() + QStringLiteral(".ripristino-0b5a1c2d-3e4f-4a5b-8c6d-7e8f9a0b1c2d");
    const struct {
        const char* nome;
        std::vector<std::pair<QString, const char*>> accanto;
        // The index of the button pressed, counted in the case's own list. With a kept file 0 puts
        // the data back and 2 is "Non ora". With only a copy the first button is missing, so 0
        // makes an empty archive and 1 is "Non ora".
        int risposta;
        QStringList pulsanti;
        const char* dati; // the data opened afterwards; nullptr: none
    } casi[] = {
        {"due conservati, rimessi", {{vecchio, "Vecchio"}, {recente, "Recente"}, {copia, "Copia"}}, 0,
         {QStringLiteral("Rimetti i dati"), QStringLiteral("Crea un archivio vuoto"), QStringLiteral("Non ora")}, "Recente"},
        {"conservato, non ora", {{recente, "Recente"}}, 2,
         {QStringLiteral("Rimetti i dati"), QStringLiteral("Crea un archivio vuoto"), QStringLiteral("Non ora")}, nullptr},
        {"solo la copia di un ripristino", {{copia, "Copia"}}, 1,
         {QStringLiteral("Crea un archivio vuoto"), QStringLiteral("Non ora")}, nullptr},
        {"solo la copia, archivio vuoto", {{copia, "Copia"}}, 0,
         {QStringLiteral("Crea un archivio vuoto"), QStringLiteral("Non ora")}, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        QDir(cartellaDati()).removeRecursively();
        for (const auto& [percorso, cognome] : c.accanto)
            archivio(percorso, cognome);
        seam->domande.clear();
        seam->messaggi.clear();
        // Queued before the start, since the question is asked while avvia() runs.
        seam->risposte.push_back(c.risposta);
        avvia();
        ASSERT_EQ(seam->domande.size(), 1);
        EXPECT_EQ(seam->domande.first().pulsanti, c.pulsanti);
        EXPECT_TRUE(seam->domande.first().testo.contains(QStringLiteral("non c'è")));
        if (c.dati) {
            ASSERT_TRUE(appoggioSQLite::disponibile());
            QSqlQuery q(appoggioSQLite::db());
            // group_concat over no rows is null, and coalesce turns it into the empty text
            // expected of a new archive. One row gives its surname alone; rows from two files
            // would come out joined by a comma and fail.
            ASSERT_TRUE(q.exec(QStringLiteral("select count(*), coalesce(group_concat(cognome), '') from intestazioni")) && q.next());
            EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(c.dati));
        } else {
            EXPECT_FALSE(appoggioSQLite::disponibile());
            EXPECT_FALSE(QFileInfo::exists(file()));
        }
        // Every kept file is still there.
        for (const auto& [percorso, cognome] : c.accanto) {
            // Only the kept files are checked; nothing is asked of the restore's copy.
            if (percorso != copia) {
                EXPECT_TRUE(QFileInfo::exists(percorso)) << cognome;
            }
        }
        // Closes the database before the next round wipes the folder it lies in.
        App::istanza()->Event_Close();
    }
}

// What a backup cut short left on the desktop (the program's own hidden
// copies) goes at the next start; the user's files stay.
TEST_F(AppTest, LAvvioToglieLeCopieLasciateDaUnBackupInterrotto)
{
    const QString scrivania = m_tmp.path() + QStringLiteral("/Scrivania");
    QDir().mkpath(cartellaConfig());
    // The XDG user-dirs file says where the desktop is. Pointing it into the temporary folder
    // keeps the test away from the real one.
    scrivi(cartellaConfig() + QStringLiteral("/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + scrivania.toUtf8() + "\"\n");
    const QString avanzo = scrivania + QStringLiteral("/.brivon-copia-0b5a1c2d-3e4f-4a5b-8c6d-7e8f9a0b1c2d");
    // Same prefix, but what follows is not in UUID form as in avanzo. A clean-up going by the
    // prefix alone would delete this file of the user's.
    const QString mio = scrivania + QStringLiteral("/.brivon-copia-mia");
    scrivi(avanzo, "copia interrotta");
    scrivi(mio, "dell'utente");
    avvia();
    EXPECT_FALSE(QFileInfo::exists(avanzo));
    EXPECT_TRUE(QFileInfo::exists(mio));
    App::istanza()->Event_Close();
}
