// The data kept by a restore are never lost, and the program removes no kept
// file: whatever the user answers at a start that finds no data file, whatever
// restores follow (failing at any step, where links are refused, unable to put
// the old file back), whatever becomes of the settings file or of the data
// folder's path between runs, every set of rows the user had is still in the
// data file or in a kept file, and every kept file is still there, byte for
// byte what it was when it was made. The only kept name that may go is a
// second link to the data file itself.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <map>
#include <set>
#include <sys/inotify.h>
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
    std::vector<CopiaArchivio::Passo> guasti = {}; // the steps made to fail
    bool collegamentiRifiutati = false; // no hard links: the kept file is a copy
    // A journal lies beside the data file: the restore moves it beside the
    // kept file, fails at the rename of its copy, and cannot move it back.
    bool diarioBloccato = false;
};
// What becomes of the settings file between two runs.
enum class Perdita { Svuotate, Cancellate, Illeggibili, NonSalvabili };
struct PerditaImpostazioni {
    Perdita modo;
};
// The program ends, and the folder holding the data file moves; the data
// folder's setting (XDG_DATA_HOME) names the new path.
struct SpostaCartella {
};
// Another name for the data file in the kept files' form: a second link (as
// a swap cut short between its link and its rename leaves it) or a copy.
struct SecondoNome {
    bool collegamento;
    const char* quando;
};
// A zero-byte file at the data path (a copy or a disk that failed).
struct ZeroByte {
};
using Passo = std::variant<Avvio, Scrivi, Ripristino, PerditaImpostazioni, SpostaCartella, SecondoNome, ZeroByte>;

struct Conservato {
    const char* quando; // the moment in the kept file's name
    QStringList cognomi;
    Stato stato = Stato::Intero;
};

struct Caso {
    const char* nome;
    std::vector<Conservato> accanto;
    std::vector<Passo> passi;
    // Kept files (by moment) that an earlier version listed in the settings:
    // the entry is left as it is.
    std::vector<const char*> vecchiaVoce = {};
};

const QStringList TrePulsanti{QStringLiteral("Rimetti i dati"), QStringLiteral("Crea un archivio vuoto"),
                              QStringLiteral("Non ora")};
const QStringList DuePulsanti{QStringLiteral("Crea un archivio vuoto"), QStringLiteral("Non ora")};

using P = CopiaArchivio::Passo;
// A restore that fails after its rename and cannot put the old file back.
const std::vector<P> NonRimesso{P::Riconnetti, P::RimettiPrecedente};

const QString VoceVecchia = QStringLiteral("Archivio/ConservatiDaTenere");

// Exactly the form of a kept file's name.
bool nomeConservato(const QString& nome)
{
    static const QRegularExpression forma(
        QStringLiteral("^brivon\\.sdb\\.prima-del-ripristino-\\d{8}-\\d{9}(-\\d{1,4})?$"));
    return forma.match(nome).hasMatch();
}

// The names removed from a folder, or moved out of it, while it is watched.
class NomiTolti {
public:
    explicit NomiTolti(const QString& cartella)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, QFile::encodeName(cartella).constData(), IN_DELETE | IN_MOVED_FROM), 0);
    }
    ~NomiTolti()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NomiTolti(const NomiTolti&) = delete;
    NomiTolti& operator=(const NomiTolti&) = delete;

    QStringList nomi()
    {
        QStringList r;
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
                EXPECT_EQ(e->mask & IN_Q_OVERFLOW, 0u);
                if (e->len > 0)
                    r << QFile::decodeName(e->name);
                i += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
            }
        }
        return r;
    }

private:
    int m_fd;
};

class DatiConservati : public CartellaDatiProva {
protected:
    void TearDown() override
    {
        CopiaArchivio::impostaGuasto({});
        FileArchivio::impostaCollegamentiRifiutati(false);
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FileArchivio::termina();
        CartellaDatiProva::TearDown();
    }
    QString file() const { return m_dati + QStringLiteral("/brivon.sdb"); }
    QString conservato(const char* quando) const
    {
        return FileArchivio::prefissoConservato(file()) + QString::fromLatin1(quando);
    }
    void sequenza(const Caso& c);

    QString m_dati; // the data folder of this run
};

void DatiConservati::sequenza(const Caso& c)
{
    SCOPED_TRACE(c.nome);
    const QString scrivania = m_tmp.path() + QStringLiteral("/Scrivania");
    const QString altrove = m_tmp.path() + QStringLiteral("/altrove/dati");
    FileArchivio::termina();
    m_dati = cartellaDati();
    qputenv("XDG_DATA_HOME", m_dati.toUtf8());
    for (const QString& d : {m_dati, QFileInfo(altrove).absolutePath(), cartellaConfig(), scrivania})
        QDir(d).removeRecursively();
    Impostazioni::ricarica();
    QDir().mkpath(scrivania);
    QDir().mkpath(m_dati);
    for (const Conservato& k : c.accanto)
        archivio(conservato(k.quando), k.cognomi, k.stato);
    QStringList voce;
    for (const char* q : c.vecchiaVoce)
        voce << conservato(q);
    if (!voce.isEmpty())
        Impostazioni::imposta(VoceVecchia, voce);

    // Every set of rows the user had.
    std::vector<QStringList> insiemi;
    // Every kept name seen at any moment (the folder may move: by name), with
    // its bytes and its inode when first seen.
    std::map<QString, QByteArray> byte;
    std::map<QString, ino_t> inode;
    // The kept names that went as second links of the data file.
    std::set<QString> secondiNomi;
    // The data file's inodes seen during the current step.
    std::set<ino_t> datiVisti;
    const auto osserva = [&] {
        struct stat st {};
        if (::stat(QFile::encodeName(file()).constData(), &st) == 0)
            datiVisti.insert(st.st_ino);
        for (const QString& k : FileArchivio::fileConservati(file())) {
            const QString n = QFileInfo(k).fileName();
            if (byte.count(n) && !secondiNomi.count(n))
                continue;
            secondiNomi.erase(n);
            byte[n] = improntaFile(k);
            if (::lstat(QFile::encodeName(k).constData(), &st) == 0)
                inode[n] = st.st_ino;
        }
    };
    // Every kept file seen, but for the second links of the data file that
    // went, is there as it was (a second name of the data file would change
    // with every write).
    const auto tuttiPresenti = [&] {
        for (const auto& [n, b] : byte) {
            if (secondiNomi.count(n))
                continue;
            const QString k = m_dati + QLatin1Char('/') + n;
            EXPECT_TRUE(QFileInfo::exists(k)) << n.toStdString();
            EXPECT_EQ(improntaFile(k), b) << n.toStdString();
        }
    };
    // After every step: a kept name went only as a second link of the data
    // file (its inode that of the data file before, during or after the
    // step), and every other kept file is there.
    const auto controlla = [&](NomiTolti& tolti) {
        osserva();
        for (const QString& n : tolti.nomi()) {
            if (!nomeConservato(n) || QFileInfo::exists(m_dati + QLatin1Char('/') + n))
                continue;
            const auto i = inode.find(n);
            if (i != inode.end() && datiVisti.count(i->second))
                secondiNomi.insert(n);
            else
                ADD_FAILURE() << "tolto un file conservato che non era un secondo nome dell'archivio: "
                              << n.toStdString();
        }
        tuttiPresenti();
    };

    int ripristini = 0;
    for (const Passo& p : c.passi) {
        datiVisti.clear();
        osserva();
        NomiTolti tolti(m_dati);
        if (const auto* a = std::get_if<Avvio>(&p)) {
            // A new run: the settings are read again from their file.
            FileArchivio::termina();
            Impostazioni::ricarica();
            seam->domande.clear();
            seam->messaggi.clear();
            seam->risposte.assign(a->risposte.begin(), a->risposte.end());
            const bool cera = QFileInfo::exists(file());
            const QByteArray bytePrima = improntaFile(file());
            App::istanza()->Event_Open();
            QApplication::setQuitOnLastWindowClosed(false);
            ASSERT_EQ(size_t(seam->domande.size()), a->pulsanti.size()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
            for (size_t i = 0; i < a->pulsanti.size(); ++i)
                EXPECT_EQ(seam->domande.at(qsizetype(i)).pulsanti, a->pulsanti.at(i)) << i;
            if (QByteArrayView(a->dati) == "-") {
                // Nothing opened, and the data path as the start found it.
                EXPECT_FALSE(appoggioSQLite::disponibile());
                EXPECT_EQ(QFileInfo::exists(file()), cera);
                EXPECT_EQ(improntaFile(file()), bytePrima);
            } else {
                ASSERT_TRUE(appoggioSQLite::disponibile());
                EXPECT_EQ(righe(file()).join(QLatin1Char(',')), QString::fromLatin1(a->dati));
            }
        } else if (const auto* s = std::get_if<Scrivi>(&p)) {
            QSqlQuery q(appoggioSQLite::db());
            ASSERT_TRUE(q.exec(QStringLiteral("insert into intestazioni (codfisc, cognome) values ('CFZ', '%1')")
                                   .arg(QString::fromLatin1(s->cognome))));
        } else if (const auto* r = std::get_if<Ripristino>(&p)) {
            const QString scelto = QDir(scrivania).filePath(QStringLiteral("copia%1.backup").arg(++ripristini));
            archivio(scelto, {QString::fromLatin1(r->cognome)});
            QStringList prima;
            if (QFileInfo::exists(file())) {
                appoggioSQLite::chiudi();
                prima = righe(file());
                insiemi.push_back(prima);
                appoggioSQLite::connettidb();
            }
            FileArchivio::impostaCollegamentiRifiutati(r->collegamentiRifiutati);
            CopiaArchivio::impostaGuasto([&](P x) {
                osserva();
                if (r->diarioBloccato && (x == P::Chiudi || x == P::RinominaCopia)) {
                    // A journal that no reader takes for a hot one; the
                    // second one takes the name the first must come back to.
                    EXPECT_TRUE(scriviFile(file() + QStringLiteral("-journal"), QByteArray(1024, '\0')));
                    return x == P::RinominaCopia;
                }
                return std::find(r->guasti.begin(), r->guasti.end(), x) != r->guasti.end();
            });
            const CopiaArchivio::EsitoRipristino e = CopiaArchivio::ripristina(scelto);
            CopiaArchivio::impostaGuasto({});
            FileArchivio::impostaCollegamentiRifiutati(false);
            const bool fallito = !r->guasti.empty() || r->diarioBloccato;
            const bool nonRimesso = r->diarioBloccato
                || std::find(r->guasti.begin(), r->guasti.end(), P::RimettiPrecedente) != r->guasti.end();
            EXPECT_EQ(e.riuscito, !fallito) << e.errore.toStdString();
            if (!fallito) {
                EXPECT_EQ(righe(file()).join(QLatin1Char(',')), QString::fromLatin1(r->cognome));
            } else if (nonRimesso) {
                // The failure's message names the kept file: it is there,
                // with the rows the data file held.
                EXPECT_FALSE(e.precedenteRimesso);
                EXPECT_TRUE(QFileInfo::exists(e.fileSpostato)) << e.fileSpostato.toStdString();
                EXPECT_EQ(righe(e.fileSpostato), prima);
            } else {
                EXPECT_TRUE(e.precedenteRimesso);
                EXPECT_EQ(righe(file()), prima);
            }
        } else if (const auto* l = std::get_if<PerditaImpostazioni>(&p)) {
            const QString impostazioni = Impostazioni::percorsoFile();
            switch (l->modo) {
            case Perdita::Svuotate:
                ASSERT_TRUE(QFileInfo(impostazioni).isFile());
                ASSERT_TRUE(scriviFile(impostazioni, {}));
                break;
            case Perdita::Cancellate:
                ASSERT_TRUE(QFile::remove(impostazioni));
                break;
            case Perdita::Illeggibili:
                ASSERT_TRUE(QFileInfo(impostazioni).isFile());
                ASSERT_TRUE(scriviFile(impostazioni, QByteArray("\x01\xfe[\x00\x7f=\n", 7).repeated(500)));
                break;
            case Perdita::NonSalvabili:
                // A file where the settings' folder should be: nothing can be
                // written there, not even by root. (A folder at the file's
                // path fails the save as well, but Qt keeps the unsaved values
                // for the whole process, as if the file held them: a later
                // run would not.)
                ASSERT_TRUE(QDir(QFileInfo(impostazioni).absolutePath()).removeRecursively());
                ASSERT_TRUE(scriviFile(QFileInfo(impostazioni).absolutePath(), "non una cartella"));
                break;
            }
        } else if (std::holds_alternative<SpostaCartella>(p)) {
            FileArchivio::termina();
            QDir().mkpath(QFileInfo(altrove).absolutePath());
            ASSERT_TRUE(QDir().rename(m_dati, altrove));
            m_dati = altrove;
            qputenv("XDG_DATA_HOME", m_dati.toUtf8());
        } else if (const auto* n = std::get_if<SecondoNome>(&p)) {
            const QString nome = conservato(n->quando);
            if (n->collegamento)
                ASSERT_EQ(::link(QFile::encodeName(file()).constData(), QFile::encodeName(nome).constData()), 0);
            else
                ASSERT_TRUE(QFile::copy(file(), nome));
        } else if (std::holds_alternative<ZeroByte>(p)) {
            FileArchivio::termina();
            ASSERT_TRUE(scriviFile(file(), {}));
        }
        controlla(tolti);
    }
    FileArchivio::termina();
    // Every kept file found at the start and not put back (a start opened
    // its rows).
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
    // Every kept file present at any step, whatever the settings hold; the
    // damaged and refused ones among them.
    for (const Conservato& k : c.accanto) {
        EXPECT_TRUE(byte.count(QFileInfo(conservato(k.quando)).fileName())) << k.quando;
    }
    tuttiPresenti();
    if (!voce.isEmpty()) {
        Impostazioni::ricarica();
        EXPECT_EQ(Impostazioni::valore(VoceVecchia).toStringList(), voce);
    }
}

} // namespace

TEST_F(DatiConservati, NessunaSequenzaPerdeIDatiOCambiaUnFileConservato)
{
    const Conservato alfa{"20240101-101010000", {QStringLiteral("Alfa")}};
    const Conservato beta{"20250101-101010000", {QStringLiteral("Beta")}};
    // "Crea un archivio vuoto" beside kept files; between that run and the
    // next one `tra` happens (the settings lost, the folder moved); the next
    // start opens that file, and a restore follows.
    const auto traDueAvvii = [](const Passo& tra) {
        return std::vector<Passo>{Avvio{{1}, {TrePulsanti}, ""}, tra, Avvio{{}, {}, ""}, Ripristino{"Gamma"},
                                  Avvio{{}, {}, "Gamma"}};
    };
    const Caso casi[] = {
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
         {alfa, beta},
         {Avvio{{0}, {TrePulsanti}, "Beta"}, Ripristino{"Gamma"}, Ripristino{"Delta"}}},
        {"nessuno utilizzabile: archivio vuoto",
         {{"20240101-101010000", {QStringLiteral("Alfa")}, Stato::Danneggiato},
          {"20250101-101010000", {QStringLiteral("Beta")}, Stato::Estraneo}},
         {Avvio{{0, 0, 0}, {TrePulsanti, TrePulsanti, DuePulsanti}, ""}, Ripristino{"Gamma"}, Ripristino{"Delta"},
          Avvio{{}, {}, "Delta"}}},
        {"ripristino che non può rimettere il file precedente",
         {{"20250101-101010000", {QStringLiteral("Alfa")}}},
         {Avvio{{0}, {TrePulsanti}, "Alfa"}, Scrivi{"Zeta"}, Ripristino{"Gamma", NonRimesso}, Avvio{{}, {}, "Gamma"},
          Ripristino{"Delta"}, Ripristino{"Epsilon"}, Avvio{{}, {}, "Epsilon"}}},
        {"archivio presente, ripristino che non può rimettere il file precedente",
         {},
         {Avvio{{}, {}, ""}, Scrivi{"Zeta"}, Ripristino{"Gamma", NonRimesso}, Ripristino{"Delta"},
          Avvio{{}, {}, "Delta"}}},
        {"impostazioni svuotate", {alfa, beta}, traDueAvvii(PerditaImpostazioni{Perdita::Svuotate})},
        {"impostazioni cancellate", {alfa, beta}, traDueAvvii(PerditaImpostazioni{Perdita::Cancellate})},
        {"impostazioni illeggibili", {alfa, beta}, traDueAvvii(PerditaImpostazioni{Perdita::Illeggibili})},
        {"impostazioni che non si possono salvare",
         {alfa, beta},
         {PerditaImpostazioni{Perdita::NonSalvabili}, Avvio{{1}, {TrePulsanti}, ""}, Avvio{{}, {}, ""},
          Ripristino{"Gamma"}, Avvio{{}, {}, "Gamma"}}},
        {"cartella dei dati spostata", {alfa, beta}, traDueAvvii(SpostaCartella{})},
        {"rimessi, poi impostazioni cancellate",
         {alfa, beta},
         {Avvio{{0}, {TrePulsanti}, "Beta"}, PerditaImpostazioni{Perdita::Cancellate}, Avvio{{}, {}, "Beta"},
          Ripristino{"Gamma"}}},
        {"ripristino che non può rimettere il file precedente, poi impostazioni cancellate",
         {},
         {Avvio{{}, {}, ""}, Scrivi{"Zeta"}, Ripristino{"Gamma", NonRimesso},
          PerditaImpostazioni{Perdita::Cancellate}, Avvio{{}, {}, "Gamma"}, Ripristino{"Delta"}}},
        // A zero-byte data file beside kept files is met as a missing one.
        {"archivio a zero byte, rimessi", {alfa, beta},
         {ZeroByte{}, Avvio{{0}, {TrePulsanti}, "Beta"}, Ripristino{"Gamma"}, Avvio{{}, {}, "Gamma"}}},
        {"archivio a zero byte, archivio vuoto", {alfa},
         {ZeroByte{}, Avvio{{1}, {TrePulsanti}, ""}, Scrivi{"Zeta"}, Avvio{{}, {}, "Zeta"}, Ripristino{"Gamma"}}},
        {"archivio a zero byte, non ora", {alfa},
         {ZeroByte{}, Avvio{{2}, {TrePulsanti}, "-"}, Avvio{{2}, {TrePulsanti}, "-"}, Avvio{{0}, {TrePulsanti}, "Alfa"},
          Ripristino{"Gamma"}}},
        {"una voce delle impostazioni di una versione precedente ne nomina uno",
         {alfa, beta},
         {Avvio{{1}, {TrePulsanti}, ""}, Avvio{{}, {}, ""}, Ripristino{"Gamma"}, Ripristino{"Delta"}},
         {"20240101-101010000"}},
    };
    for (const Caso& c : casi)
        sequenza(c);
}

// No action of the program removes a kept file: after each start choice,
// over repeated restores, after "Rimetti i dati", through restores failing at
// each step (with links or where links are refused), the only kept name that
// goes is a second link to the data file itself.
TEST_F(DatiConservati, NessunPercorsoTogliUnFileConservatoSeNonEUnSecondoNomeDellArchivio)
{
    const Conservato alfa{"20240101-101010000", {QStringLiteral("Alfa")}};
    const Conservato beta{"20250101-101010000", {QStringLiteral("Beta")}};
    std::vector<Passo> falliti;
    std::vector<Passo> fallitiSenzaCollegamenti;
    for (P passo : {P::Copia, P::CopiaInCorso, P::VerificaCopia, P::Chiudi, P::ConservaAttuale, P::SpostaDiario,
                    P::RinominaCopia, P::Riconnetti, P::VerificaRipristinato, P::Aggiorna}) {
        falliti.push_back(Ripristino{"Gamma", {passo}});
        fallitiSenzaCollegamenti.push_back(Ripristino{"Gamma", {passo}, true});
    }
    const auto seguito = [](std::vector<Passo> passi, const std::vector<Passo>& poi) {
        passi.insert(passi.end(), poi.begin(), poi.end());
        return passi;
    };
    const std::vector<Passo> inizio{Avvio{{}, {}, ""}, Scrivi{"Zeta"}};
    const std::vector<Passo> fine{Ripristino{"Gamma", NonRimesso}, Avvio{{}, {}, "Gamma"}, Ripristino{"Delta"}};
    const Caso casi[] = {
        {"non ora, poi ripristini",
         {alfa, beta},
         {Avvio{{2}, {TrePulsanti}, "-"}, Ripristino{"Gamma"}, Ripristino{"Delta"}, Avvio{{}, {}, "Delta"},
          Ripristino{"Epsilon"}}},
        {"archivio vuoto, poi ripristini",
         {alfa, beta},
         {Avvio{{1}, {TrePulsanti}, ""}, Ripristino{"Gamma"}, Avvio{{}, {}, "Gamma"}, Ripristino{"Delta"},
          Ripristino{"Epsilon"}}},
        {"rimetti i dati, poi ripristini",
         {alfa, beta},
         {Avvio{{0}, {TrePulsanti}, "Beta"}, Ripristino{"Gamma"}, Ripristino{"Delta"}, Avvio{{}, {}, "Delta"},
          Ripristino{"Epsilon"}}},
        {"archivio aperto all'avvio, ripristini ripetuti",
         {},
         {Avvio{{}, {}, ""}, Scrivi{"Zeta"}, Ripristino{"Gamma"}, Ripristino{"Delta"}, Avvio{{}, {}, "Delta"},
          Ripristino{"Epsilon"}}},
        {"ripristini falliti a ogni passo", {}, seguito(seguito(inizio, falliti), fine)},
        {"ripristini falliti a ogni passo, collegamenti rifiutati", {},
         seguito(seguito(inizio, fallitiSenzaCollegamenti), fine)},
        {"il diario dell'archivio non torna al suo posto",
         {},
         {Avvio{{}, {}, ""}, Scrivi{"Zeta"}, Ripristino{"Gamma", {}, false, true}, Avvio{{}, {}, "Zeta"},
          Ripristino{"Delta"}}},
        {"secondo nome dell'archivio e sua copia",
         {alfa},
         {Avvio{{0}, {TrePulsanti}, "Alfa"}, Scrivi{"Zeta"}, SecondoNome{true, "20300101-101010000"},
          SecondoNome{false, "20300101-101010001"}, Avvio{{}, {}, "Alfa,Zeta"}, Ripristino{"Gamma"}}},
    };
    for (const Caso& c : casi)
        sequenza(c);
}
