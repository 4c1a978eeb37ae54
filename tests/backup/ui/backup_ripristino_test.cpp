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
#include <gtest/gtest.h>

#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestreModulo.h"
#include "backup/ui/EseguiBackUp.h"
#include "backup/ui/EseguiRipristino.h"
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

// A restore brings back every row that a read-only read of the chosen file
// shows, the rows still in its "-wal" included, and leaves the chosen file's
// folder as it found it (the same names; the file and its "-wal" unchanged).
// A file without a "-wal" comes back byte for byte. A chosen link is read as
// SQLite reads it: the file it leads to, with the "-wal" beside that file.
TEST_F(BackupRipristinoFinestre, RestoreBringsBackEveryRowTheChosenFileShowsAndLeavesItsFolderAsFound)
{
    const QStringList tutti{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Delta"),
                            QStringLiteral("Epsilon"), QStringLiteral("Gamma"), QStringLiteral("Zeta")};
    const auto nomi = [](const QString& cartella) {
        return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    const auto leggi = [](QSqlDatabase db) {
        QSqlQuery q(db);
        QStringList r;
        if (q.exec(QStringLiteral("select cognome from intestazioni order by cognome")))
            while (q.next())
                r << q.value(0).toString();
        return r;
    };
    const struct {
        const char* nome;
        bool wal; // three rows in the file, three more only in its "-wal"
        bool collegamento; // the chosen name is a link to a file in another folder
    } casi[] = {
        {"in modalità WAL, con righe nel suo -wal", true, false},
        {"senza -wal", false, false},
        {"un collegamento a un file in modalità WAL", true, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString cartella = QDir(scrivania).filePath(QString::fromLatin1(c.collegamento ? "collegamento"
                                                                              : c.wal        ? "wal"
                                                                                             : "classico"));
        const QString altrove = m_tmp.path() + QStringLiteral("/altrove");
        const QString scelto = cartella + QStringLiteral("/copia.backup");
        const QString vero = c.collegamento ? altrove + QStringLiteral("/vero.backup") : scelto;
        const QString origine = m_tmp.path() + QStringLiteral("/origine-%1-%2.sdb").arg(c.wal).arg(c.collegamento);
        QDir().mkpath(cartella);
        QDir().mkpath(altrove);
        {
            QSqlDatabase o = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("origine"));
            o.setDatabaseName(origine);
            ASSERT_TRUE(o.open());
            QSqlQuery q(o);
            if (c.wal) {
                ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
                q.finish();
            }
            Schema::creaTabelle(o);
            for (int i = 0; i < tutti.size(); ++i) {
                if (c.wal && i == 3) {
                    // What is written from here on stays in the "-wal".
                    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
                    q.finish();
                }
                ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (%1, 'CF%1', '%2')")
                                       .arg(i + 1)
                                       .arg(tutti.at(i))));
            }
            q.finish();
            // The file and its "-wal" as a copy taken while the file is open
            // leaves them.
            ASSERT_TRUE(QFile::copy(origine, vero));
            if (c.wal) {
                ASSERT_TRUE(QFile::copy(origine + QStringLiteral("-wal"), vero + QStringLiteral("-wal")));
            }
            if (c.collegamento) {
                ASSERT_TRUE(QFile::link(vero, scelto));
            }
            o.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("origine"));
        const QStringList prima = nomi(cartella);
        const QStringList primaAltrove = nomi(altrove);
        EXPECT_EQ(prima.size(), c.wal && !c.collegamento ? 2 : 1);
        const QByteArray file = improntaFile(vero);
        const QByteArray wal = improntaFile(vero + QStringLiteral("-wal"));

        seam->messaggi.clear();
        seam->file.push_back(scelto);
        QPointer<EseguiRipristino> w = EseguiRipristino::istanza();
        w->show();
        premi(w, "PushButton2");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Ripristino avvenuto correttamente")});
        EXPECT_EQ(leggi(appoggioSQLite::db()), tutti);
        EXPECT_EQ(valoreSql(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        for (const QString& n : nomi(QFileInfo(appoggioSQLite::dbfile()).absolutePath()))
            EXPECT_FALSE(n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm"))) << n.toStdString();
        // The chosen file's folder as it was found, and the one a link leads to.
        EXPECT_EQ(nomi(cartella), prima);
        EXPECT_EQ(nomi(altrove), primaAltrove);
        EXPECT_EQ(improntaFile(vero), file);
        EXPECT_EQ(improntaFile(vero + QStringLiteral("-wal")), wal);
        if (c.collegamento) {
            EXPECT_EQ(QFileInfo(scelto).symLinkTarget(), vero);
        }
        if (!c.wal) {
            EXPECT_EQ(datiAttuali(), file);
        }
        // Those are the rows a read-only read of the chosen file shows.
        {
            QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scelto"));
            s.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            s.setDatabaseName(scelto);
            ASSERT_TRUE(s.open());
            EXPECT_EQ(leggi(s), tutti);
            s.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("scelto"));
    }
}
