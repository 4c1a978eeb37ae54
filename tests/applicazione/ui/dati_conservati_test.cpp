// The data kept by a restore are never lost: whatever the user answers at a
// start that finds no data file, and whatever restores follow (one failing
// so that the old file cannot be put back), every set of rows the user had
// is still in the data file or in a kept file, and every kept file is byte
// for byte what it was when it was made.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

#include "app/FileArchivio.h"
#include "app/Impostazioni.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "applicazione/ui/App.h"
#include "backup/CopiaArchivio.h"
#include "common/FileProva.h"
#include "common/Fixture.h"

namespace {

enum class Stato { Intero, Danneggiato, Estraneo };

// An archive of the program at `percorso` holding the taxpayers `cognomi`
// (with enough rows of forms to span many pages), whole, damaged in one of
// its pages, or carrying a view Brivon never makes.
void archivio(const QString& percorso, const QStringList& cognomi, Stato stato = Stato::Intero)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    const QString nome = QUuid::createUuid().toString();
    qint64 radice = 0;
    qint64 pagina = 0;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(percorso);
        ASSERT_TRUE(c.open());
        Schema::creaTabelle(c);
        QSqlQuery q(c);
        for (int i = 0; i < cognomi.size(); ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (%1, 'CF%1', '%2')")
                                   .arg(i + 1)
                                   .arg(cognomi.at(i))));
        ASSERT_TRUE(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                                          "insert into deleghef24 (id, idintestazione, annotazioni) "
                                          "select i, 1, hex(randomblob(300)) from n")));
        ASSERT_TRUE(q.exec(QStringLiteral("select (select rootpage from sqlite_master where name = 'deleghef24'), "
                                          "(select page_size from pragma_page_size)")) && q.next());
        radice = q.value(0).toLongLong();
        pagina = q.value(1).toLongLong();
        if (stato == Stato::Estraneo) {
            ASSERT_TRUE(q.exec(QStringLiteral("create view vista as select 1")));
        }
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (stato == Stato::Danneggiato) {
        // The first page of the forms' rows overwritten past its header:
        // the file opens, its schema reads, the integrity check fails.
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(radice, 1);
        ASSERT_GE(f.size(), radice * pagina);
        f.seek((radice - 1) * pagina + 12);
        f.write(QByteArray(int(pagina / 2), '\xff'));
    }
}

// The taxpayers of an archive, read without changing it; empty when it
// cannot be read.
QStringList righe(const QString& percorso)
{
    if (!QFileInfo(percorso).isFile())
        return {};
    const QString nome = QUuid::createUuid().toString();
    QStringList r;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        c.setDatabaseName(percorso);
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(QStringLiteral("select cognome from intestazioni order by cognome")))
                while (q.next())
                    r << q.value(0).toString();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return r;
}

// The steps of a sequence.
struct Avvio {
    std::vector<int> risposte; // the answers to the start's questions, in order
    std::vector<QStringList> pulsanti; // the buttons each question offers
    const char* dati; // the taxpayers of the data file opened ("-": none opened)
};
struct Scrivi {
    const char* cognome; // a taxpayer the user stores
};
struct Ripristino {
    const char* cognome; // the backup holds this taxpayer
    bool guastoDopoRinomina = false; // fails after its rename, and cannot put the old file back
};
using Passo = std::variant<Avvio, Scrivi, Ripristino>;

struct Conservato {
    const char* quando; // the moment in the kept file's name
    QStringList cognomi;
    Stato stato = Stato::Intero;
};

const QStringList TrePulsanti{QStringLiteral("Rimetti i dati"), QStringLiteral("Crea un archivio vuoto"),
                              QStringLiteral("Non ora")};
const QStringList DuePulsanti{QStringLiteral("Crea un archivio vuoto"), QStringLiteral("Non ora")};

class DatiConservati : public CartellaDatiProva {
protected:
    void TearDown() override
    {
        CopiaArchivio::impostaGuasto({});
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FileArchivio::termina();
        CartellaDatiProva::TearDown();
    }
    QString file() const { return cartellaDati() + QStringLiteral("/brivon.sdb"); }
    QString conservato(const char* quando) const
    {
        return FileArchivio::prefissoConservato(file()) + QString::fromLatin1(quando);
    }
};

} // namespace

TEST_F(DatiConservati, NessunaSequenzaPerdeIDatiOCambiaUnFileConservato)
{
    const QString scrivania = m_tmp.path() + QStringLiteral("/Scrivania");
    const struct Caso {
        const char* nome;
        std::vector<Conservato> accanto;
        std::vector<Passo> passi;
    } casi[] = {
        {"non ora, poi un ripristino",
         {{"20250101-101010000", {QStringLiteral("Alfa"), QStringLiteral("Beta")}}},
         {Avvio{{2}, {TrePulsanti}, "-"}, Ripristino{"Gamma"}, Avvio{{}, {}, "Gamma"}}},
        {"archivio vuoto, poi due ripristini",
         {{"20250101-101010000", {QStringLiteral("Alfa")}}},
         {Avvio{{1}, {TrePulsanti}, ""}, Ripristino{"Gamma"}, Ripristino{"Delta"}, Avvio{{}, {}, "Delta"},
          Ripristino{"Epsilon"}}},
        {"archivio vuoto con dati scritti, poi due ripristini",
         {{"20250101-101010000", {QStringLiteral("Alfa")}}},
         {Avvio{{1}, {TrePulsanti}, ""}, Scrivi{"Zeta"}, Ripristino{"Gamma"}, Ripristino{"Delta"}}},
        {"rimessi, poi due ripristini",
         {{"20250101-101010000", {QStringLiteral("Alfa")}}},
         {Avvio{{0}, {TrePulsanti}, "Alfa"}, Scrivi{"Zeta"}, Ripristino{"Gamma"}, Ripristino{"Delta"},
          Avvio{{}, {}, "Delta"}}},
        {"il più recente danneggiato: si offre il precedente",
         {{"20240101-101010000", {QStringLiteral("Alfa")}},
          {"20250101-101010000", {QStringLiteral("Beta")}, Stato::Danneggiato}},
         {Avvio{{0, 0}, {TrePulsanti, TrePulsanti}, "Alfa"}, Ripristino{"Gamma"}, Avvio{{}, {}, "Gamma"}}},
        {"rifiutato per quello che contiene, nessun altro: non ora",
         {{"20250101-101010000", {QStringLiteral("Alfa")}, Stato::Estraneo}},
         {Avvio{{0, 1}, {TrePulsanti, DuePulsanti}, "-"}, Ripristino{"Gamma"}, Ripristino{"Delta"},
          Avvio{{}, {}, "Delta"}}},
        {"due conservati interi, rimesso il più recente",
         {{"20240101-101010000", {QStringLiteral("Alfa")}}, {"20250101-101010000", {QStringLiteral("Beta")}}},
         {Avvio{{0}, {TrePulsanti}, "Beta"}, Ripristino{"Gamma"}, Ripristino{"Delta"}}},
        {"nessuno utilizzabile: archivio vuoto",
         {{"20240101-101010000", {QStringLiteral("Alfa")}, Stato::Danneggiato},
          {"20250101-101010000", {QStringLiteral("Beta")}, Stato::Estraneo}},
         {Avvio{{0, 0, 0}, {TrePulsanti, TrePulsanti, DuePulsanti}, ""}, Ripristino{"Gamma"}, Ripristino{"Delta"},
          Avvio{{}, {}, "Delta"}}},
        {"ripristino che non può rimettere il file precedente",
         {{"20250101-101010000", {QStringLiteral("Alfa")}}},
         {Avvio{{0}, {TrePulsanti}, "Alfa"}, Scrivi{"Zeta"}, Ripristino{"Gamma", true}, Avvio{{}, {}, "Gamma"},
          Ripristino{"Delta"}, Ripristino{"Epsilon"}, Avvio{{}, {}, "Epsilon"}}},
        {"archivio presente, ripristino che non può rimettere il file precedente",
         {},
         {Avvio{{}, {}, ""}, Scrivi{"Zeta"}, Ripristino{"Gamma", true}, Ripristino{"Delta"}, Avvio{{}, {}, "Delta"}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        FileArchivio::termina();
        QDir(cartellaDati()).removeRecursively();
        QDir(cartellaConfig()).removeRecursively();
        Impostazioni::ricarica();
        QDir(scrivania).removeRecursively();
        QDir().mkpath(scrivania);
        QDir().mkpath(cartellaDati());
        // Every set of rows the user had, and every kept file with its bytes
        // when it was made.
        std::vector<QStringList> insiemi;
        std::map<QString, QByteArray> byte;
        for (const Conservato& k : c.accanto) {
            archivio(conservato(k.quando), k.cognomi, k.stato);
            byte[conservato(k.quando)] = improntaFile(conservato(k.quando));
        }
        // The data file before the last restore, and before every restore
        // that failed: a later restore may remove a kept file only once a
        // newer kept file holds the data that replaced it.
        QStringList primaDellUltimo;
        // After every step: a kept file never changes (a second name of the
        // data file would change with every write).
        const auto invariati = [&] {
            for (const auto& [k, b] : byte) {
                if (QFileInfo::exists(k)) {
                    EXPECT_EQ(improntaFile(k), b) << k.toStdString();
                }
            }
        };
        int ripristini = 0;
        for (const Passo& p : c.passi) {
            invariati();
            if (const auto* a = std::get_if<Avvio>(&p)) {
                FileArchivio::termina();
                seam->domande.clear();
                seam->messaggi.clear();
                seam->risposte.assign(a->risposte.begin(), a->risposte.end());
                App::istanza()->Event_Open();
                QApplication::setQuitOnLastWindowClosed(false);
                ASSERT_EQ(size_t(seam->domande.size()), a->pulsanti.size()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
                for (size_t i = 0; i < a->pulsanti.size(); ++i)
                    EXPECT_EQ(seam->domande.at(qsizetype(i)).pulsanti, a->pulsanti.at(i)) << i;
                if (QByteArrayView(a->dati) == "-") {
                    EXPECT_FALSE(appoggioSQLite::disponibile());
                    EXPECT_FALSE(QFileInfo::exists(file()));
                } else {
                    ASSERT_TRUE(appoggioSQLite::disponibile());
                    EXPECT_EQ(righe(file()).join(QLatin1Char(',')), QString::fromLatin1(a->dati));
                }
                // A kept file put back stays where it is, as it was.
                for (const Conservato& k : c.accanto) {
                    if (k.cognomi.join(QLatin1Char(',')) == QString::fromLatin1(a->dati)) {
                        EXPECT_TRUE(QFileInfo::exists(conservato(k.quando))) << k.quando;
                        EXPECT_EQ(improntaFile(conservato(k.quando)), byte[conservato(k.quando)]) << k.quando;
                    }
                }
            } else if (const auto* s = std::get_if<Scrivi>(&p)) {
                QSqlQuery q(appoggioSQLite::db());
                ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (codfisc, cognome) values ('CFZ', '%1')")
                                       .arg(QString::fromLatin1(s->cognome))));
            } else if (const auto* r = std::get_if<Ripristino>(&p)) {
                const QString scelto = QDir(scrivania).filePath(QStringLiteral("copia%1.backup").arg(++ripristini));
                archivio(scelto, {QString::fromLatin1(r->cognome)});
                primaDellUltimo.clear();
                if (QFileInfo::exists(file())) {
                    appoggioSQLite::chiudi();
                    primaDellUltimo = righe(file());
                    if (r->guastoDopoRinomina)
                        insiemi.push_back(primaDellUltimo);
                    appoggioSQLite::connettidb();
                }
                if (r->guastoDopoRinomina)
                    CopiaArchivio::impostaGuasto([](CopiaArchivio::Passo x) {
                        return x == CopiaArchivio::Passo::Riconnetti || x == CopiaArchivio::Passo::RimettiPrecedente;
                    });
                const CopiaArchivio::EsitoRipristino e = CopiaArchivio::ripristina(scelto);
                CopiaArchivio::impostaGuasto({});
                EXPECT_EQ(e.riuscito, !r->guastoDopoRinomina) << e.errore.toStdString();
                if (!e.fileSpostato.isEmpty() && !byte.count(e.fileSpostato))
                    byte[e.fileSpostato] = improntaFile(e.fileSpostato);
                if (r->guastoDopoRinomina) {
                    EXPECT_FALSE(e.precedenteRimesso);
                    EXPECT_TRUE(QFileInfo::exists(e.fileSpostato));
                    EXPECT_TRUE(FileArchivio::conservatoProtetto(e.fileSpostato));
                } else {
                    EXPECT_EQ(righe(file()).join(QLatin1Char(',')), QString::fromLatin1(r->cognome));
                }
            }
        }
        FileArchivio::termina();
        insiemi.push_back(primaDellUltimo);
        // Every kept file found at the start and not put back (a start
        // opened its rows).
        for (const Conservato& k : c.accanto) {
            const bool rimesso = std::any_of(c.passi.begin(), c.passi.end(), [&](const Passo& p) {
                const auto* a = std::get_if<Avvio>(&p);
                return a && k.cognomi.join(QLatin1Char(',')) == QString::fromLatin1(a->dati);
            });
            if (k.stato == Stato::Intero && !rimesso)
                insiemi.push_back(k.cognomi);
        }

        // What is there now: the data file and the kept files.
        std::vector<QStringList> ora{righe(file())};
        for (const QString& k : FileArchivio::fileConservati(file()))
            ora.push_back(righe(k));
        // Each set whole in one file (the user may have added rows since).
        for (const QStringList& insieme : insiemi) {
            const bool trovato = std::any_of(ora.begin(), ora.end(), [&](const QStringList& f) {
                return std::all_of(insieme.begin(), insieme.end(), [&](const QString& r) { return f.contains(r); });
            });
            EXPECT_TRUE(trovato) << insieme.join(QLatin1Char(',')).toStdString();
        }
        invariati();
        // Damaged and refused kept files are never removed either.
        for (const Conservato& k : c.accanto) {
            if (k.stato != Stato::Intero) {
                EXPECT_TRUE(QFileInfo::exists(conservato(k.quando))) << k.quando;
            }
        }
    }
}
