// The backup and restore windows as the user meets them: names, refusals,
// questions, and the data file left alone whenever nothing is restored.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "app/FileArchivio.h"
#include "app/NomeBreve.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestreModulo.h"
#include "backup/ui/EseguiBackUp.h"
#include "backup/ui/EseguiRipristino.h"
#include "common/CartellaSoloLettura.h"
#include "common/FileProva.h"
#include "common/Fixture.h"

namespace {

class BackupRipristinoFinestre : public BancaDatiProva {
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        // The desktop of this test, through the user's folder settings.
        scrivania = m_tmp.path() + QStringLiteral("/Scrivania");
        QDir().mkpath(scrivania);
        QDir().mkpath(cartellaConfig());
        QFile f(cartellaConfig() + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("XDG_DESKTOP_DIR=\"" + scrivania.toUtf8() + "\"\n");
        f.close();
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), scrivania);
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Rossi')"));
    }
    void TearDown() override
    {
        CopiaArchivio::impostaGuasto({});
        FileArchivio::impostaCollegamentiRifiutati(false);
        if (auto* b = EseguiBackUp::aperta())
            delete b;
        if (auto* r = EseguiRipristino::aperta())
            delete r;
        BancaDatiProva::TearDown();
    }
    void premi(QWidget* finestra, const char* pulsante)
    {
        auto* b = finestra->findChild<QPushButton*>(QString::fromLatin1(pulsante));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QByteArray datiAttuali()
    {
        appoggioSQLite::chiudi();
        const QByteArray h = improntaFile(appoggioSQLite::dbfile());
        EXPECT_TRUE(appoggioSQLite::connettidb());
        return h;
    }
    QString scrivania;
};

} // namespace

TEST_F(BackupRipristinoFinestre, BackupRefusesEmptyAndUnsafeNamesThenWritesTheCopyAndCloses)
{
    QPointer<EseguiBackUp> w = EseguiBackUp::istanza();
    w->show();
    auto* nome = w->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"));
    ASSERT_NE(nome, nullptr);

    nome->setText(QString());
    premi(w, "PushButton2");
    EXPECT_EQ(seam->beeps, 1);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Devi specificare un nome per il file da salvare!!!")});
    ASSERT_TRUE(w);

    for (const char* cattivo : {"../fuori", ".", ".."}) {
        seam->messaggi.clear();
        nome->setText(QString::fromLatin1(cattivo));
        premi(w, "PushButton2");
        ASSERT_EQ(seam->messaggi.size(), 1) << cattivo;
        EXPECT_TRUE(seam->messaggi.first().startsWith(QStringLiteral("Il nome del file non è valido")));
        ASSERT_TRUE(w);
    }
    EXPECT_TRUE(QDir(scrivania).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFile::exists(m_tmp.path() + QStringLiteral("/fuori")));

    seam->messaggi.clear();
    nome->setText(QStringLiteral("Brivon_17-12-25.backup"));
    premi(w, "PushButton2");
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(scrivania).filePath(QStringLiteral("Brivon_17-12-25.backup"))));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(BackupRipristinoFinestre, AFailedBackupSaysSoInItalianFirstThenGivesTheReason)
{
    const QString nomeBlocco = QStringLiteral("altro-programma");
    struct Caso {
        const char* cosa;
        std::function<void()> guasta;
        std::function<void()> ripara;
        QString motivo; // the engine's or the system's own text, after the sentence
        QString nome = QStringLiteral("copia.backup");
    };
    const auto niente = [] {};
    const Caso casi[] = {
        // another program holds the data file: SQLite's own words after ours
        { "archivio bloccato",
            [&] {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeBlocco);
                c.setDatabaseName(appoggioSQLite::dbfile());
                ASSERT_TRUE(c.open());
                QSqlQuery q(c);
                ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            },
            [&] {
                {
                    QSqlDatabase c = QSqlDatabase::database(nomeBlocco, false);
                    QSqlQuery(c).exec(QStringLiteral("ROLLBACK"));
                    c.close();
                }
                QSqlDatabase::removeDatabase(nomeBlocco);
            },
            QStringLiteral("database is locked") },
        // a file where the desktop folder should be
        { "scrivania non creabile",
            [&] {
                ASSERT_TRUE(QDir(scrivania).removeRecursively());
                QFile f(scrivania);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            },
            [&] {
                QFile::remove(scrivania);
                QDir().mkpath(scrivania);
            },
            QStringLiteral("impossibile creare la cartella") },
        // a name the file system refuses for its length: shortened in the
        // middle, so that the reason shows after it
        { "nome troppo lungo", niente, niente,
            QStringLiteral("\" (") + QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)) + QLatin1Char(')'),
            QString(300, QLatin1Char('N')) + QStringLiteral(".backup") },
    };
    QPointer<EseguiBackUp> w = EseguiBackUp::istanza();
    w->show();
    for (const Caso& c : casi) {
        w->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"))->setText(c.nome);
        seam->messaggi.clear();
        seam->beeps = 0;
        c.guasta();
        premi(w, "PushButton2");
        c.ripara();
        ASSERT_EQ(seam->messaggi.size(), 1) << c.cosa;
        EXPECT_TRUE(seam->messaggi.first().startsWith(QStringLiteral("Copia di sicurezza non eseguita: ")))
            << seam->messaggi.first().toStdString();
        EXPECT_TRUE(seam->messaggi.first().contains(c.motivo)) << seam->messaggi.first().toStdString();
        // No word so long that the message box cannot wrap the text.
        for (const QString& parola : seam->messaggi.first().split(QLatin1Char(' ')))
            EXPECT_LE(parola.size(), 64) << parola.toStdString();
        EXPECT_EQ(seam->beeps, 1) << c.cosa;
        ASSERT_TRUE(w && w->isVisible()) << c.cosa;
        EXPECT_FALSE(QFile::exists(QDir(scrivania).filePath(c.nome))) << c.cosa;
    }
    // nothing of a failed copy is left on the desktop
    EXPECT_TRUE(QDir(scrivania).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackupRipristinoFinestre, BackupAsksBeforeReplacingAFileOfTheSameName)
{
    const QString esistente = QDir(scrivania).filePath(QStringLiteral("copia"));
    {
        QFile f(esistente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    QPointer<EseguiBackUp> w = EseguiBackUp::istanza();
    w->show();
    w->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"))->setText(QStringLiteral("copia"));

    seam->risposte.push_back(1); // "Annulla"
    premi(w, "PushButton2");
    ASSERT_EQ(seam->domande.size(), 1);
    EXPECT_EQ(seam->domande.first().pulsanti, (QStringList{QStringLiteral("Sostituisci"), QStringLiteral("Annulla")}));
    EXPECT_EQ(improntaFile(esistente), QCryptographicHash::hash("vecchio", QCryptographicHash::Sha256));
    ASSERT_TRUE(w && w->isVisible());

    seam->risposte.push_back(0); // "Sostituisci"
    premi(w, "PushButton2");
    EXPECT_NE(improntaFile(esistente), QCryptographicHash::hash("vecchio", QCryptographicHash::Sha256));
}

TEST_F(BackupRipristinoFinestre, RestoreRefusalsLeaveTheDataFileByteIdenticalAndTheWindowOpen)
{
    const QString testo = QDir(scrivania).filePath(QStringLiteral("note.txt"));
    {
        QFile f(testo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non sono un archivio\n");
    }
    const QString maiuscolo = QDir(scrivania).filePath(QStringLiteral("BRIVON.SDB"));
    QFile::copy(appoggioSQLite::dbfile(), maiuscolo);
    // A copy of the data carrying a trigger that would empty the forms.
    const QString conTrigger = QDir(scrivania).filePath(QStringLiteral("trigger.backup"));
    QFile::copy(appoggioSQLite::dbfile(), conTrigger);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trigger"));
        c.setDatabaseName(conTrigger);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TRIGGER svuota AFTER INSERT ON intestazioni BEGIN DELETE FROM deleghef24; END")));
        q = QSqlQuery();
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("trigger"));

    const struct {
        QString scelto; // empty: the dialog is cancelled
        QString messaggio;
        int beeps;
    } casi[] = {
        {QString(), QStringLiteral("Nessuna operazione eseguita"), 0},
        {maiuscolo,
         QStringLiteral("ATTENZIONE! Per ripristinare questo documento è necessario cambiargli nome!!! Ripetere "
                        "l'operazione"),
         0},
        {testo, QStringLiteral("Attenzione! Il file selezionato non è valido per questa applicazione! Procedura annullata!"),
         1},
        {conTrigger,
         QStringLiteral("Attenzione! Il file selezionato non è valido per questa applicazione! Procedura annullata!"), 1},
    };
    const QByteArray prima = datiAttuali();
    QPointer<EseguiRipristino> w = EseguiRipristino::istanza();
    w->show();
    for (const auto& c : casi) {
        seam->messaggi.clear();
        seam->beeps = 0;
        seam->file.push_back(c.scelto);
        premi(w, "PushButton2");
        EXPECT_EQ(seam->messaggi, QStringList{c.messaggio});
        EXPECT_EQ(seam->beeps, c.beeps);
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_TRUE(appoggioSQLite::disponibile());
        EXPECT_EQ(datiAttuali(), prima);
    }
}

TEST_F(BackupRipristinoFinestre, RestoreClosesTheOpenFormWindowsAfterAskingThenReplacesTheData)
{
    QString errore;
    const QString copia = QDir(scrivania).filePath(QStringLiteral("copia.backup"));
    {
        QPointer<EseguiBackUp> b = EseguiBackUp::istanza();
        b->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"))->setText(QStringLiteral("copia.backup"));
        premi(b, "PushButton2");
        ASSERT_TRUE(QFile::exists(copia));
    }
    sql(QStringLiteral("update intestazioni set cognome = 'Verdi' where id = 1"));

    QPointer<QWidget> modulo = new QWidget;
    modulo->setAttribute(Qt::WA_DeleteOnClose);
    modulo->show();
    FinestreModulo::registra(modulo, QStringLiteral("deleghef24"), [] { return qint64(0); });

    QPointer<EseguiRipristino> w = EseguiRipristino::istanza();
    w->show();

    // Declined: nothing happens.
    seam->file.push_back(copia);
    seam->risposte.push_back(1);
    premi(w, "PushButton2");
    EXPECT_EQ(seam->messaggi.last(), QStringLiteral("Nessuna operazione eseguita"));
    ASSERT_TRUE(modulo);
    EXPECT_EQ(valoreSql(QStringLiteral("select cognome from intestazioni where id = 1")).toString(), QStringLiteral("Verdi"));

    seam->file.push_back(copia);
    seam->risposte.push_back(0);
    premi(w, "PushButton2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(modulo);
    EXPECT_EQ(seam->messaggi.last(), QStringLiteral("Ripristino avvenuto correttamente"));
    EXPECT_EQ(valoreSql(QStringLiteral("select cognome from intestazioni where id = 1")).toString(), QStringLiteral("Rossi"));
    EXPECT_TRUE(!w || !w->isVisible());
}

// Return presses the default button: "Esegui" from the name field ("Annulla"
// when the focus is on it), and in the
// restore window "Annulla" (even with "Ripristina" focused): it never starts
// a restore.
TEST_F(BackupRipristinoFinestre, InvioPremeIlPulsantePredefinito)
{
    for (const Qt::Key tasto : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(int(tasto));
        const QString nome = QStringLiteral("invio-%1.backup").arg(int(tasto));
        QPointer<EseguiBackUp> b = EseguiBackUp::istanza();
        b->show();
        auto* campo = b->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"));
        campo->setText(nome);
        campo->setFocus();
        QTest::keyClick(campo, tasto, tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(QFile::exists(QDir(scrivania).filePath(nome)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!b || !b->isVisible());

        // With the focus moved onto "Annulla", Return cancels: no file.
        const QString annullato = QStringLiteral("annullato-%1.backup").arg(int(tasto));
        b = EseguiBackUp::istanza();
        b->show();
        b->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"))->setText(annullato);
        auto* annulla = b->findChild<QPushButton*>(QStringLiteral("PushButton1"));
        annulla->setFocus();
        QTest::keyClick(annulla, tasto, tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(QFile::exists(QDir(scrivania).filePath(annullato)));
        EXPECT_TRUE(!b || !b->isVisible());

        const QByteArray prima = datiAttuali();
        QPointer<EseguiRipristino> r = EseguiRipristino::istanza();
        r->show();
        for (const char* focus : {"PushButton2", "PushButton1"}) {
            if (!r)
                r = EseguiRipristino::istanza();
            r->show();
            auto* pulsante = r->findChild<QPushButton*>(QString::fromLatin1(focus));
            pulsante->setFocus();
            seam->file.push_back(QDir(scrivania).filePath(nome));
            QTest::keyClick(pulsante, tasto, tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(!r || !r->isVisible()) << focus;
            EXPECT_EQ(seam->file.size(), 1u) << focus; // no file was asked for
            seam->file.clear();
        }
        EXPECT_TRUE(seam->messaggi.isEmpty());
        EXPECT_EQ(datiAttuali(), prima);
    }
}

namespace {

// The name and the bytes' digest of every file in `cartella`.
QStringList impronte(const QString& cartella)
{
    QStringList r;
    for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        r << n + QLatin1Char(' ') + QString::fromLatin1(improntaFile(QDir(cartella).filePath(n)).toHex());
    return r;
}

// Adds to the rollback journal `diario` the name of a super-journal, as
// SQLite writes it when a transaction over several databases commits.
void nominaSuperDiario(const QString& diario, const QByteArray& nome)
{
    QFile f(diario);
    ASSERT_TRUE(f.open(QIODevice::Append));
    const auto intero = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    quint32 somma = 0;
    for (const char c : nome)
        somma += quint32(c);
    f.write(intero(0x40000000 / 4096 + 1) + nome + intero(quint32(nome.size())) + intero(somma)
            + QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
}

} // namespace

// A restore brings back every row that any SQLite reader of the chosen file
// sees: the rows still in its "-wal", and the committed rows where its
// "-journal" holds a transaction left pending (rolled back). It leaves the
// chosen file's folder as it found it: the same names, every file the same
// bytes (a "-shm" already there included), and the folder may be one nobody
// can write in. A file without journals comes back byte for byte. A chosen
// link is read as SQLite reads it: the file it leads to, with the journals
// beside that file.
TEST_F(BackupRipristinoFinestre, RestoreBringsBackEveryRowTheChosenFileShowsAndLeavesItsFolderAsFound)
{
    const QStringList tutti{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Delta"),
                            QStringLiteral("Epsilon"), QStringLiteral("Gamma"), QStringLiteral("Zeta")};
    const auto leggi = [](QSqlDatabase db) {
        QSqlQuery q(db);
        QStringList r;
        if (q.exec(QStringLiteral("select cognome from intestazioni order by cognome")))
            while (q.next())
                r << q.value(0).toString();
        if (q.exec(QStringLiteral("select count(*) from deleghef24")) && q.next() && q.value(0).toInt() > 0)
            r << QStringLiteral("(moduli in sospeso)");
        return r;
    };
    enum class Modo {
        Classico, // no journal beside it
        Wal, // three rows in the file, three more only in its "-wal"
        InSospeso, // every row committed, then a transaction left in its "-journal"
    };
    const struct {
        const char* nome;
        Modo modo;
        bool collegamento = false; // the chosen name is a link to a file in another folder
        bool soloLettura = false; // nobody can write in the chosen file's folder
        bool shm = false; // the "-shm" of the file's last writer lies beside it
        bool superDiario = false; // the "-journal" names a super-journal, still there
    } casi[] = {
        {"in modalità WAL, con righe nel suo -wal", Modo::Wal},
        {"senza -wal", Modo::Classico},
        {"un collegamento a un file in modalità WAL", Modo::Wal, true},
        {"in modalità WAL, col suo -wal, in una cartella in cui non si può scrivere", Modo::Wal, false, true},
        {"in modalità WAL, col suo -wal e un -shm già accanto", Modo::Wal, false, false, true},
        {"con una transazione in sospeso nel suo -journal", Modo::InSospeso},
        {"con una transazione in sospeso, in una cartella in cui non si può scrivere", Modo::InSospeso, false, true},
        {"con una transazione in sospeso su più archivi, il cui super-diario c'è", Modo::InSospeso, false, false,
         false, true},
    };
    int numero = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString cartella = QDir(scrivania).filePath(QStringLiteral("caso-%1").arg(++numero));
        const QString altrove = m_tmp.path() + QStringLiteral("/altrove-%1").arg(numero);
        const QString scelto = cartella + QStringLiteral("/copia.backup");
        const QString vero = c.collegamento ? altrove + QStringLiteral("/vero.backup") : scelto;
        const QString origine = m_tmp.path() + QStringLiteral("/origine-%1.sdb").arg(numero);
        QDir().mkpath(cartella);
        QDir().mkpath(altrove);
        {
            QSqlDatabase o = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("origine"));
            o.setDatabaseName(origine);
            ASSERT_TRUE(o.open());
            QSqlQuery q(o);
            if (c.modo == Modo::Wal) {
                ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
                q.finish();
            }
            Schema::creaTabelle(o);
            for (int i = 0; i < tutti.size(); ++i) {
                if (c.modo == Modo::Wal && i == 3) {
                    // What is written from here on stays in the "-wal".
                    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
                    q.finish();
                }
                ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (%1, 'CF%1', '%2')")
                                       .arg(i + 1)
                                       .arg(tutti.at(i))));
            }
            if (c.modo == Modo::InSospeso) {
                // A transaction too large for the cache: its pages reach the
                // file, the pages they replace wait in the "-journal".
                ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA cache_size=5")));
                ASSERT_TRUE(q.exec(QStringLiteral("begin")));
                ASSERT_TRUE(q.exec(QStringLiteral("update intestazioni set cognome = 'Cambiato'")));
                ASSERT_TRUE(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
                                                  "insert into deleghef24 (id, annotazioni) select i, hex(randomblob(2000)) from n")));
                ASSERT_TRUE(QFileInfo(origine + QStringLiteral("-journal")).size() > 0);
            }
            q.finish();
            // The file and its journals as a copy taken while the file is
            // open leaves them.
            ASSERT_TRUE(QFile::copy(origine, vero));
            for (const char* s : {"-wal", "-journal"}) {
                if (QFileInfo::exists(origine + QLatin1String(s))) {
                    ASSERT_TRUE(QFile::copy(origine + QLatin1String(s), vero + QLatin1String(s)));
                }
            }
            if (c.shm) {
                ASSERT_TRUE(QFile::copy(origine + QStringLiteral("-shm"), vero + QStringLiteral("-shm")));
            }
            if (c.superDiario) {
                // It names the journal of each database where it was then.
                const QString superiore = cartella + QStringLiteral("/origine-mj1A2B3C4D");
                ASSERT_TRUE(scriviFile(
                    superiore, QByteArray("/altrove/origine.sdb-journal\0/altrove/altro.sdb-journal\0", 56)));
                nominaSuperDiario(vero + QStringLiteral("-journal"), QFile::encodeName(superiore));
            }
            if (c.collegamento) {
                ASSERT_TRUE(QFile::link(vero, scelto));
            }
            if (c.modo == Modo::InSospeso) {
                ASSERT_TRUE(q.exec(QStringLiteral("rollback")));
                q.finish();
            }
            o.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("origine"));
        const auto prima = impronte(cartella);
        const auto primaAltrove = impronte(altrove);
        const QByteArray file = improntaFile(vero);

        seam->messaggi.clear();
        seam->file.push_back(scelto);
        QPointer<EseguiRipristino> w = EseguiRipristino::istanza();
        w->show();
        {
            std::optional<CartellaSoloLettura> soloLettura;
            if (c.soloLettura) {
                soloLettura.emplace(cartella);
                ASSERT_FALSE(soloLettura->scrivibile());
            }
            premi(w, "PushButton2");
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Ripristino avvenuto correttamente")});
        EXPECT_EQ(leggi(appoggioSQLite::db()), tutti);
        EXPECT_EQ(valoreSql(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        for (const QString& n : QDir(cartellaDati()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            EXPECT_FALSE(n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm"))
                         || n.endsWith(QLatin1String("-journal")))
                << n.toStdString();
        // The chosen file's folder as it was found, and the one a link leads to.
        EXPECT_EQ(impronte(cartella), prima);
        EXPECT_EQ(impronte(altrove), primaAltrove);
        if (c.collegamento) {
            EXPECT_EQ(QFileInfo(scelto).symLinkTarget(), vero);
        }
        if (c.modo == Modo::Classico) {
            EXPECT_EQ(datiAttuali(), file);
        }
        // Those are the rows SQLite shows to a reader of the chosen file (a
        // copy of it with its journals, so that this folder stays as it is).
        const QString lettore = m_tmp.path() + QStringLiteral("/lettore-%1").arg(numero);
        QDir().mkpath(lettore);
        for (const char* s : {"", "-wal", "-journal"}) {
            if (QFileInfo::exists(vero + QLatin1String(s))) {
                ASSERT_TRUE(QFile::copy(vero + QLatin1String(s), lettore + QStringLiteral("/copia") + QLatin1String(s)));
            }
        }
        if (!c.superDiario) {
            QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scelto"));
            s.setDatabaseName(lettore + QStringLiteral("/copia"));
            ASSERT_TRUE(s.open());
            EXPECT_EQ(leggi(s), tutti);
            s.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("scelto"));
    }
}

// A restore that cannot be made, or fails, says what it left. A data path
// that is a link leading nowhere (a drive not mounted) is left as it is. A
// copy of the previous data kept where links are refused is named. With no
// data file before the restore ("Non ora" at the start), the data path is
// empty again, the next start offers the kept data, and there is nothing to
// reconnect to.
TEST_F(BackupRipristinoFinestre, ARestoreThatFailsSaysWhatItLeft)
{
    QString errore;
    ASSERT_EQ(CopiaArchivio::eseguiBackup(scrivania, QStringLiteral("copia.backup"), false, &errore),
              CopiaArchivio::EsitoBackup::Eseguito)
        << errore.toStdString();
    const QString copia = QDir(scrivania).filePath(QStringLiteral("copia.backup"));
    const QString dati = appoggioSQLite::dbfile();
    const QString cartella = QFileInfo(dati).absolutePath();
    const QString altrove = m_tmp.path() + QStringLiteral("/spostato.sdb");
    const QString disco = m_tmp.path() + QStringLiteral("/disco-non-collegato/brivon.sdb");
    const QString conservato = FileArchivio::prefissoConservato(FileArchivio::percorsoRisolto(dati))
        + QStringLiteral("20200101-000000000");
    const auto nomi = [&] { return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); };
    using P = CopiaArchivio::Passo;
    const QString irraggiungibile = QStringLiteral("Il file dei dati è un collegamento a ") + nomeBreve(disco)
        + QStringLiteral(", che non si raggiunge: collegare il disco, o togliere il collegamento, poi ripetere il "
                         "ripristino.");
    const struct {
        const char* nome;
        std::function<void()> prepara;
        std::optional<P> guasto;
        std::function<QStringList()> dopo; // checks what is left; the messages expected
        std::function<void()> ripara;
    } casi[] = {
        {"il file dei dati è un collegamento a un disco non collegato",
         [&] {
             appoggioSQLite::chiudi();
             ASSERT_TRUE(QFile::rename(dati, altrove));
             ASSERT_TRUE(QFile::link(disco, dati));
         },
         {},
         [&] {
             EXPECT_EQ(seam->file.size(), 1u); // no file was asked for
             EXPECT_EQ(QFileInfo(dati).symLinkTarget(), disco);
             EXPECT_EQ(nomi(), QStringList{QStringLiteral("brivon.sdb")});
             // Nor does the restore itself touch it.
             const CopiaArchivio::EsitoRipristino r = CopiaArchivio::ripristina(copia);
             EXPECT_FALSE(r.riuscito);
             EXPECT_EQ(r.errore, irraggiungibile);
             EXPECT_EQ(QFileInfo(dati).symLinkTarget(), disco);
             EXPECT_EQ(nomi(), QStringList{QStringLiteral("brivon.sdb")});
             return QStringList{irraggiungibile};
         },
         [&] {
             ASSERT_TRUE(QFile::remove(dati));
             ASSERT_TRUE(QFile::rename(altrove, dati));
             ASSERT_TRUE(appoggioSQLite::connettidb());
         }},
        {"dove i collegamenti sono rifiutati, un guasto prima dello scambio",
         [&] { FileArchivio::impostaCollegamentiRifiutati(true); },
         P::RinominaCopia,
         [&] {
             const QStringList conservati = FileArchivio::fileConservati(FileArchivio::percorsoRisolto(dati));
             EXPECT_EQ(conservati.size(), 1);
             EXPECT_TRUE(appoggioSQLite::disponibile());
             return QStringList{QStringLiteral("Errore in fase di ripristino dei dati!\n\nimpossibile mettere al suo "
                                               "posto la copia.\n\nI dati precedenti sono al loro posto; una loro "
                                               "copia è rimasta nel file \"")
                                + conservati.value(0) + QStringLiteral("\".")};
         },
         [&] {
             FileArchivio::impostaCollegamentiRifiutati(false);
             for (const QString& k : FileArchivio::fileConservati(FileArchivio::percorsoRisolto(dati)))
                 ASSERT_TRUE(QFile::remove(k));
         }},
        {"senza file dei dati (\"Non ora\" all'avvio), un guasto dopo che la copia ha preso il suo posto",
         [&] {
             appoggioSQLite::chiudi();
             ASSERT_TRUE(QFile::rename(dati, conservato));
         },
         P::Aggiorna,
         [&] {
             EXPECT_FALSE(QFileInfo::exists(dati));
             EXPECT_TRUE(QFileInfo::exists(conservato));
             return QStringList{QStringLiteral("Errore in fase di ripristino dei dati!\n\nimpossibile aggiornare "
                                               "l'archivio ripristinato: aggiornamento non riuscito.\n\nIl file dei "
                                               "dati non c'è, come prima del ripristino. Al prossimo avvio Brivon "
                                               "proporrà di rimettere al loro posto i dati conservati nel file \"")
                                + conservato + QStringLiteral("\".")};
         },
         [&] {
             ASSERT_TRUE(QFile::rename(conservato, dati));
             ASSERT_TRUE(appoggioSQLite::connettidb());
         }},
    };
    QPointer<EseguiRipristino> w = EseguiRipristino::istanza();
    w->show();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        if (c.guasto) {
            const P passo = *c.guasto;
            CopiaArchivio::impostaGuasto([passo](P p) { return p == passo; });
        }
        seam->messaggi.clear();
        seam->beeps = 0;
        seam->file.clear();
        seam->file.push_back(copia);
        premi(w, "PushButton2");
        CopiaArchivio::impostaGuasto({});
        EXPECT_EQ(seam->messaggi, c.dopo());
        EXPECT_EQ(seam->beeps, 1);
        ASSERT_TRUE(w && w->isVisible());
        seam->file.clear();
        c.ripara();
    }
}
