#include "backup/CopiaArchivio.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

#include "app/ContatoreModifiche.h"
#include "app/DbError.h"
#include "app/FileArchivio.h"
#include "app/NomeBreve.h"
#include "app/SQLiteDiretto.h"
#include "app/Schema.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "backup/DiariScelto.h"

namespace CopiaArchivio {
namespace {

std::function<bool(Passo)>& guasto()
{
    static std::function<bool(Passo)> g;
    return g;
}

bool guastoIn(Passo p) { return guasto() && guasto()(p); }

const QString& nomeDati()
{
    static const QString n = QStringLiteral("brivon.sdb");
    return n;
}

const char* const suffissiDiario[] = {"-journal", "-wal", "-shm"};

// Present at `percorso`, as a file, a folder or a link (even a dangling one).
bool presente(const QString& percorso)
{
    const QFileInfo fi(percorso);
    return fi.exists() || fi.isSymLink();
}

// Writes the file's data to the disk before it is renamed into place.
bool sincronizza(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(f.handle()) == 0;
}

// Renames `da` to `a`, replacing `a` when it exists (one step on the same
// file system: `a` is never missing or half-written).
bool rinominaSostituendo(const QString& da, const QString& a)
{
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

// A read-only connection of its own on `percorso`, removed when it goes.
class ConnessioneLettura {
public:
    explicit ConnessioneLettura(const QString& percorso)
        : m_nome(QStringLiteral("verifica-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        QUrl url = QUrl::fromLocalFile(percorso);
        url.setQuery(QStringLiteral("mode=ro"));
        c.setDatabaseName(url.toString(QUrl::FullyEncoded));
        m_aperta = c.open() && appoggioSQLite::proteggiConnessione(c);
        if (!m_aperta)
            m_errore = Transazione::testoErrore(c.lastError());
    }
    ~ConnessioneLettura()
    {
        {
            QSqlDatabase c = QSqlDatabase::database(m_nome, false);
            c.close();
        }
        QSqlDatabase::removeDatabase(m_nome);
    }
    ConnessioneLettura(const ConnessioneLettura&) = delete;
    ConnessioneLettura& operator=(const ConnessioneLettura&) = delete;

    bool aperta() const { return m_aperta; }
    const QString& errore() const { return m_errore; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_nome, false); }

private:
    QString m_nome;
    bool m_aperta = false;
    QString m_errore;
};

// The two columns every data file of the program has had from its creation.
bool haColonneBrivon(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select codfisccoobl from deleghef24 limit 0"))
        && q.exec(QStringLiteral("select idintestazione2 from deleghef23 limit 0"));
}

bool intestazioneSqlite(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray firma("SQLite format 3\0", 16);
    return f.read(16) == firma;
}

} // namespace

QString nomeProposto(const QDate& data, const QLocale& locale)
{
    QString breve = locale.toString(data, QLocale::ShortFormat);
    breve.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Brivon_") + breve + QStringLiteral(".backup");
}

QString nomeNonValido(const QString& nome)
{
    if (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) || nome.contains(QChar(0))
        || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return QStringLiteral("Il nome del file non è valido: non può contenere \"/\" o \"\\\" né essere \".\" o "
                              "\"..\". Scegliere un altro nome.");
    if (nome.compare(nomeDati(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Il nome \"%1\" è quello dell'archivio di Brivon e una copia con questo nome non "
                              "potrebbe essere ripristinata. Scegliere un altro nome.")
            .arg(nome);
    return {};
}

namespace {

const QString InizioAvanzoBackup = QStringLiteral(".brivon-copia-");

// The pages of the open database `sorgente` copied into the empty file
// `destinazione` in one read transaction, then the copy's integrity check.
// Returns an empty text on success, the reason otherwise.
QString copiaPagine(sqlite3* sorgente, const QString& destinazione)
{
    sqlite3* copia = nullptr;
    const QByteArray nome = QFile::encodeName(destinazione);
    QString errore;
    if (sqlite3_open_v2(nome.constData(), &copia, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        errore = QString::fromUtf8(sqlite3_errmsg(copia));
        sqlite3_close(copia);
        return errore;
    }
    sqlite3_db_config(copia, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A file of our own that is renamed only once checked and written to the
    // disk: no journal is needed while it is made.
    sqlite3_exec(copia, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(copia, "main", sorgente, "main");
    if (!b) {
        errore = QString::fromUtf8(sqlite3_errmsg(copia));
    } else {
        const int passo = sqlite3_backup_step(b, -1);
        const int fine = sqlite3_backup_finish(b);
        const int esito = passo != SQLITE_DONE ? passo : fine;
        if (passo != SQLITE_DONE || fine != SQLITE_OK)
            errore = (esito & 0xff) == SQLITE_FULL ? FileArchivio::testoSpazioEsaurito()
                                                   : QString::fromUtf8(sqlite3_errstr(esito));
    }
    if (errore.isEmpty() && !SQLiteDiretto::difettoIntegrita(copia).isEmpty())
        errore = QStringLiteral("la copia non ha superato il controllo di integrità");
    if (sqlite3_close(copia) != SQLITE_OK && errore.isEmpty())
        errore = QStringLiteral("impossibile chiudere la copia");
    return errore;
}

} // namespace

int rimuoviAvanziBackup(const QString& cartella)
{
    // Only the names this program gives its temporary copies (and their
    // journals), only plain files.
    static const QRegularExpression nostro(
        QStringLiteral("^\\.brivon-copia-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}(-journal)?$"));
    if (cartella.isEmpty())
        return 0;
    int rimossi = 0;
    QDirIterator it(cartella, {InizioAvanzoBackup + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (nostro.match(it.fileName()).hasMatch() && QFile::remove(it.filePath()))
            ++rimossi;
    }
    return rimossi;
}

EsitoBackup eseguiBackup(const QString& cartella, const QString& nome, bool sostituisci, QString* errore)
{
    const auto fallito = [&](const QString& testo) {
        if (errore)
            *errore = testo;
        return EsitoBackup::Fallito;
    };
    if (!nomeNonValido(nome).isEmpty())
        return fallito(nomeNonValido(nome));
    if (!appoggioSQLite::disponibile())
        return fallito(QStringLiteral("Errore nella lettura del documento dati. Operazione non completata"));
    sqlite3* sorgente = SQLiteDiretto::manigliaOppureNulla(appoggioSQLite::db());
    if (!sorgente)
        return fallito(QStringLiteral("Errore nella lettura del documento dati. Operazione non completata"));
    if (!QDir().mkpath(cartella))
        return fallito(QStringLiteral("impossibile creare la cartella %1").arg(nomeBreve(cartella)));

    const QString destinazione = QDir(cartella).filePath(nome);
    if (QFileInfo(destinazione).isDir())
        return fallito(QStringLiteral("esiste una cartella di nome \"%1\"").arg(nomeBreve(nome)));
    if (presente(destinazione) && !sostituisci)
        return EsitoBackup::Esiste;

    // What an earlier backup cut short left here goes first.
    rimuoviAvanziBackup(cartella);

    // The copy is made beside its final name, owner-only from its first byte
    // (SQLite takes an empty file as a new database), and renamed only once
    // checked.
    const QString temporaneo = QDir(cartella).filePath(InizioAvanzoBackup + QUuid::createUuid().toString(QUuid::WithoutBraces));
    {
        QFile vuoto(temporaneo);
        if (!vuoto.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fallito(
                QStringLiteral("impossibile scrivere nella cartella %1 (%2)").arg(nomeBreve(cartella), vuoto.errorString()));
    }
    const auto scarta = [&](const QString& testo) {
        QFile::remove(temporaneo);
        QFile::remove(temporaneo + QStringLiteral("-journal"));
        return fallito(testo);
    };

    if (const QString e = copiaPagine(sorgente, temporaneo); !e.isEmpty())
        return scarta(e);
    if (!sincronizza(temporaneo))
        return scarta(QStringLiteral("impossibile scrivere la copia sul disco"));

    QString motivo;
    bool ok = false;
    if (sostituisci) {
        ok = rinominaSostituendo(temporaneo, destinazione);
        if (!ok)
            motivo = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        ok = FileArchivio::rinominaSenzaSostituire(temporaneo, destinazione, &motivo);
    }
    if (!ok) {
        if (!sostituisci && presente(destinazione)) {
            QFile::remove(temporaneo);
            return EsitoBackup::Esiste;
        }
        // The name shortened, so that the reason shows after it.
        return scarta(QStringLiteral("impossibile dare alla copia il nome \"%1\" (%2)").arg(nomeBreve(nome), motivo));
    }
    FileArchivio::sincronizzaCartellaDi(destinazione);
    return EsitoBackup::Eseguito;
}

Verdetto verifica(const QString& scelto, QString* dettaglio, Controllo controllo)
{
    const auto esito = [&](Verdetto v, const QString& d) {
        if (dettaglio)
            *dettaglio = d;
        return v;
    };
    // SQLite reads the file a link leads to, with the journals beside it.
    const QString percorso = FileArchivio::percorsoRisolto(scelto);
    const QFileInfo fi(percorso);
    if (!fi.isFile())
        return esito(Verdetto::NonValido, QStringLiteral("non è un file"));
    if (!intestazioneSqlite(percorso))
        return esito(Verdetto::NonValido, QStringLiteral("non è un archivio SQLite"));

    // What the read leaves beside the file (SQLite may make "-wal" and
    // "-shm" for a file in WAL mode) goes when it ends: the folder is left
    // as it was found.
    struct Accanto {
        QString percorso;
        QStringList nuovi;
        explicit Accanto(const QString& p) : percorso(p)
        {
            for (const char* s : suffissiDiario)
                if (!presente(p + QLatin1String(s)))
                    nuovi << p + QLatin1String(s);
        }
        ~Accanto()
        {
            for (const QString& n : std::as_const(nuovi))
                QFile::remove(n);
        }
    } accanto(percorso);
    ConnessioneLettura c(percorso);
    if (!c.aperta())
        return esito(Verdetto::NonValido, c.errore());
    // What the file holds, before anything else of it is used.
    try {
        if (const QString estraneo = Schema::oggettoEstraneo(c.db()); !estraneo.isEmpty())
            return esito(Verdetto::NonValido, QStringLiteral("contiene ") + estraneo);
    } catch (const DbError& e) {
        // A file whose schema cannot even be read because it is damaged.
        constexpr int SqliteCorrotto = 11;
        return esito((e.codice().toInt() & 0xff) == SqliteCorrotto ? Verdetto::Danneggiato : Verdetto::NonValido,
                     e.testo());
    }
    if (!haColonneBrivon(c.db()))
        return esito(Verdetto::NonValido, QStringLiteral("mancano le tabelle di Brivon"));
    if (controllo == Controllo::Completo) {
        sqlite3* h = SQLiteDiretto::manigliaOppureNulla(c.db());
        if (!h)
            return esito(Verdetto::NonValido, QStringLiteral("archivio non leggibile"));
        if (const QString difetto = SQLiteDiretto::difettoIntegrita(h); !difetto.isEmpty())
            return esito(Verdetto::Danneggiato, difetto);
    }
    return esito(Verdetto::Valido, {});
}

void impostaGuasto(std::function<bool(Passo)> g) { guasto() = std::move(g); }

QString prefissoFileSpostato()
{
    return FileArchivio::prefissoConservato(FileArchivio::percorsoRisolto(appoggioSQLite::dbfile()));
}

QString datiIrraggiungibili()
{
    const QFileInfo fi(appoggioSQLite::dbfile());
    if (!fi.isSymLink() || fi.exists())
        return {};
    return QStringLiteral("Il file dei dati è un collegamento a ") + nomeBreve(QDir::toNativeSeparators(fi.symLinkTarget()))
        + QStringLiteral(", che non si raggiunge: collegare il disco, o togliere il collegamento, poi ripetere il "
                         "ripristino.");
}

namespace {

// A failure that changed nothing; says whether the data path is empty (and
// what the next start offers then).
EsitoRipristino nullaCambiato(const QString& dati, const QString& errore)
{
    EsitoRipristino r;
    r.errore = errore;
    r.senzaDati = !presente(dati);
    if (r.senzaDati)
        r.datiConservati = FileArchivio::fileConservati(dati).value(0);
    return r;
}

} // namespace

CopiaScelta::CopiaScelta(const QString& scelto)
    // The file itself, wherever a link at the data path leads.
    : m_dati(FileArchivio::percorsoRisolto(appoggioSQLite::dbfile()))
{
    prepara(scelto);
}

void CopiaScelta::prepara(const QString& sceltoComeDato)
{
    const auto fallita = [&](const QString& errore, Verdetto v = Verdetto::Valido) {
        togli();
        m_esito = nullaCambiato(m_dati, errore);
        m_esito.verdetto = v;
    };
    if (const QString irraggiungibili = datiIrraggiungibili(); !irraggiungibili.isEmpty())
        return fallita(irraggiungibili);
    // The file a chosen link leads to: its journals lie beside it, where a
    // read of the link finds them. Whether it can be a database at all is
    // read from its first bytes, before anything is copied.
    const QString scelto = FileArchivio::percorsoRisolto(sceltoComeDato);
    if (!QFileInfo(scelto).isFile())
        return fallita(QStringLiteral("il file scelto non è un file"), Verdetto::NonValido);
    if (!intestazioneSqlite(scelto))
        return fallita(QStringLiteral("il file scelto non è un archivio SQLite"), Verdetto::NonValido);

    // The copy, under a new name of our own beside the data file, byte for
    // byte with the chosen file's journals (rows a read of the chosen file
    // shows may lie only in its "-wal"), written to the disk. Brought to the
    // rollback journal of a file Brivon makes, which folds the "-wal" into it,
    // rolls back a pending transaction and leaves no journal beside it;
    // written to the disk again, then checked once.
    m_copia = FileArchivio::nuovaCopiaRipristino(m_dati);
    if (guastoIn(Passo::Copia))
        return fallita(QStringLiteral("copia non riuscita"));
    QString errore;
    bool guastoCopia = false;
    if (!DiariScelto::copia(scelto, m_copia, &errore)
        || !FileArchivio::copiaSuDisco(scelto, m_copia, &errore, [&] { guastoCopia = guastoIn(Passo::CopiaInCorso); })
        || guastoCopia)
        return fallita(QStringLiteral("copia non riuscita")
                       + (errore.isEmpty() ? QString() : QStringLiteral(" (") + errore + QLatin1Char(')')));
    QString dettaglio;
    bool dalDisco = false;
    const bool classico = FileArchivio::portaInDiarioClassico(m_copia, &dettaglio, &dalDisco);
    if (!classico && dalDisco) {
        // The disk the copy lies on failed it (full, say), not the chosen file.
        return fallita(QStringLiteral("copia non riuscita (") + dettaglio + QLatin1Char(')'));
    }
    if (classico && !sincronizza(m_copia))
        return fallita(QStringLiteral("copia non riuscita (impossibile scrivere la copia sul disco)"));
    // A copy that could not be brought over is refused all the same; its
    // check only says whether it is damaged or not Brivon's.
    const QString motivoDiario = dettaglio;
    Verdetto v = guastoIn(Passo::VerificaCopia) ? Verdetto::Danneggiato : verifica(m_copia, &dettaglio);
    if (!classico && v == Verdetto::Valido) {
        v = Verdetto::NonValido;
        dettaglio = motivoDiario;
    }
    if (v != Verdetto::Valido)
        return fallita(QStringLiteral("la copia non ha superato il controllo")
                           + (dettaglio.isEmpty() ? QString() : QStringLiteral(" (") + dettaglio + QLatin1Char(')')),
                       v);
    m_pronta = true;
}

CopiaScelta::~CopiaScelta() { togli(); }

void CopiaScelta::togli() const
{
    if (m_copia.isEmpty())
        return;
    QFile::remove(m_copia);
    for (const char* s : suffissiDiario)
        QFile::remove(m_copia + QLatin1String(s));
}

EsitoRipristino ripristina(const QString& scelto)
{
    CopiaScelta copia(scelto);
    return ripristina(copia);
}

EsitoRipristino ripristina(CopiaScelta& scelta)
{
    if (!scelta.pronta())
        return scelta.esito();
    if (const QString irraggiungibili = datiIrraggiungibili(); !irraggiungibili.isEmpty())
        return nullaCambiato(scelta.m_dati, irraggiungibili);
    EsitoRipristino r;
    const QString& dati = scelta.m_dati;
    const QString& copia = scelta.m_copia;
    QString errore;

    // The swap: from here the data path holds the old file until the
    // copy is renamed over it in one step. Every failure puts the old
    // file back.
    appoggioSQLite::chiudi();
    const QString conservato = FileArchivio::nuovoNomeConservato(dati);
    bool conservatoFatto = false;
    QStringList diari; // journal suffixes moved beside the kept file
    bool copiaAlPosto = false; // the copy took the old file's place
    bool copiaRinominata = false; // the copy is at the data path

    const auto rimetti = [&](const QString& motivo) {
        r.errore = motivo;
        appoggioSQLite::chiudi();
        bool ok = true;
        if (copiaRinominata) {
            ok = !guastoIn(Passo::RimettiPrecedente);
            if (copiaAlPosto) {
                // The old file over the restored one, in one step.
                ok = ok && rinominaSostituendo(conservato, dati);
            } else {
                // No file was at the data path: the copy leaves it again,
                // with any journal of its own, and goes (the chosen file is
                // where it was). The data path is as it was found.
                ok = ok && QFile::rename(dati, copia);
                for (const char* s : suffissiDiario)
                    if (ok && presente(dati + QLatin1String(s)))
                        ok = QFile::rename(dati + QLatin1String(s), copia + QLatin1String(s));
            }
            if (ok) {
                FileArchivio::sincronizzaCartellaDi(dati);
                ContatoreModifiche::incrementa();
            }
        }
        if (ok) {
            for (const QString& s : std::as_const(diari))
                ok = QFile::rename(conservato + s, dati + s) && ok;
        }
        // Never swapped: the kept name goes only when it is a second link to
        // the file still at the data path and its journals are back beside
        // that file. A copy made where links are refused stays, like every
        // kept file.
        if (ok && !copiaAlPosto && conservatoFatto && FileArchivio::stessoFile(conservato, dati))
            QFile::remove(conservato);
        scelta.togli();
        r.precedenteRimesso = ok;
        if ((!ok && conservatoFatto) || (!copiaAlPosto && presente(conservato)))
            r.fileSpostato = conservato; // named by the failure's message
        if (ok && !presente(dati)) {
            // There was no data file, and there is none again: nothing to
            // connect to.
            r.senzaDati = true;
            r.datiConservati = FileArchivio::fileConservati(dati).value(0);
            return r;
        }
        appoggioSQLite::connettidb();
        return r;
    };

    if (guastoIn(Passo::Chiudi))
        return rimetti(QStringLiteral("impossibile chiudere l'archivio attuale"));
    if (presente(dati)) {
        if (guastoIn(Passo::ConservaAttuale) || !FileArchivio::collegaOCopiaConservato(dati, conservato, &errore))
            return rimetti(QStringLiteral("impossibile conservare l'archivio attuale") +
                           (errore.isEmpty() ? QString() : QStringLiteral(" (") + errore + QLatin1Char(')')));
        conservatoFatto = true;
    }
    if (guastoIn(Passo::SpostaDiario))
        return rimetti(QStringLiteral("impossibile spostare il diario dell'archivio attuale"));
    for (const char* s : suffissiDiario) {
        const QString suffisso = QString::fromLatin1(s);
        if (!presente(dati + suffisso))
            continue;
        if (!QFile::rename(dati + suffisso, conservato + suffisso))
            return rimetti(QStringLiteral("impossibile spostare il diario dell'archivio attuale"));
        diari << suffisso;
    }

    // The copy's name and the kept file's written to the disk before the
    // copy takes the data path.
    FileArchivio::sincronizzaCartellaDi(dati);
    if (guastoIn(Passo::RinominaCopia) || !rinominaSostituendo(copia, dati))
        return rimetti(QStringLiteral("impossibile mettere al suo posto la copia"));
    copiaAlPosto = conservatoFatto;
    copiaRinominata = true;
    FileArchivio::sincronizzaCartellaDi(dati);
    ContatoreModifiche::incrementa();

    if (guastoIn(Passo::Riconnetti) || !appoggioSQLite::connettidb())
        return rimetti(QStringLiteral("impossibile aprire l'archivio ripristinato"));
    if (guastoIn(Passo::VerificaRipristinato) || !haColonneBrivon(appoggioSQLite::db()))
        return rimetti(QStringLiteral("l'archivio ripristinato non è leggibile"));
    try {
        if (guastoIn(Passo::Aggiorna))
            throw DbError(QStringLiteral("aggiornamento non riuscito"));
        Schema::aggiornaDatabase(appoggioSQLite::db());
    } catch (const DbError& e) {
        return rimetti(QStringLiteral("impossibile aggiornare l'archivio ripristinato: ") + e.testo());
    }

    // Done. The file replaced stays beside the data file, with every
    // kept file before it: the program removes none of them.
    r.riuscito = true;
    r.fileSpostato = conservatoFatto ? conservato : QString();
    guastoIn(Passo::Fine);
    return r;
}

} // namespace CopiaArchivio
