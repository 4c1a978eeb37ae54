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
#include <QUuid>
#include <cstdio>
#include <unistd.h>

#include "app/DbError.h"
#include "app/Schema.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"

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
        m_aperta = c.open();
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

// Copies `da` to the new file `a` (owner-only), written to the disk before it
// is closed; on failure `a` is removed.
bool copiaFile(const QString& da, const QString& a, QString* errore)
{
    QFile sorgente(da);
    if (!sorgente.open(QIODevice::ReadOnly)) {
        *errore = QStringLiteral("impossibile leggere il file scelto (%1)").arg(sorgente.errorString());
        return false;
    }
    QFile destinazione(a);
    if (!destinazione.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *errore = QStringLiteral("impossibile creare la copia (%1)").arg(destinazione.errorString());
        return false;
    }
    bool ok = true;
    while (ok && !sorgente.atEnd()) {
        const QByteArray blocco = sorgente.read(1 << 20);
        if (blocco.isEmpty() && sorgente.error() != QFileDevice::NoError)
            ok = false;
        else if (destinazione.write(blocco) != blocco.size())
            ok = false;
    }
    ok = ok && destinazione.flush() && ::fsync(destinazione.handle()) == 0
        && destinazione.size() == sorgente.size();
    if (!ok) {
        *errore = QStringLiteral("copia non riuscita (%1)")
                      .arg(destinazione.error() != QFileDevice::NoError ? destinazione.errorString()
                                                                        : sorgente.errorString());
        destinazione.close();
        QFile::remove(a);
        return false;
    }
    destinazione.close();
    return true;
}

QString cartellaDati() { return QFileInfo(appoggioSQLite::dbfile()).absolutePath(); }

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

EsitoBackup eseguiBackup(const QString& cartella, const QString& nome, bool sostituisci, QString* errore)
{
    QString e;
    const auto fallito = [&](const QString& testo) {
        if (errore)
            *errore = testo;
        return EsitoBackup::Fallito;
    };
    if (!nomeNonValido(nome).isEmpty())
        return fallito(nomeNonValido(nome));
    if (!appoggioSQLite::disponibile())
        return fallito(QStringLiteral("Errore nella lettura del documento dati. Operazione non completata"));
    if (!QDir().mkpath(cartella))
        return fallito(QStringLiteral("impossibile creare la cartella %1").arg(cartella));

    const QString destinazione = QDir(cartella).filePath(nome);
    if (QFileInfo(destinazione).isDir())
        return fallito(QStringLiteral("esiste una cartella di nome \"%1\"").arg(nome));
    if (presente(destinazione) && !sostituisci)
        return EsitoBackup::Esiste;

    // The copy is made beside its final name, owner-only from its first byte
    // (VACUUM INTO accepts an empty file), and renamed only once checked.
    const QString temporaneo =
        QDir(cartella).filePath(QStringLiteral(".brivon-copia-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    {
        QFile vuoto(temporaneo);
        if (!vuoto.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fallito(QStringLiteral("impossibile scrivere nella cartella %1 (%2)").arg(cartella, vuoto.errorString()));
    }
    const auto scarta = [&](const QString& testo) {
        QFile::remove(temporaneo);
        return fallito(testo);
    };

    {
        QSqlQuery q(appoggioSQLite::db());
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return scarta(Transazione::testoErrore(q.lastError()));
        q.addBindValue(temporaneo);
        if (!q.exec())
            return scarta(Transazione::testoErrore(q.lastError()));
    }
    {
        ConnessioneLettura c(temporaneo);
        if (!c.aperta())
            return scarta(c.errore());
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next()
            || q.value(0).toString() != QLatin1String("ok"))
            return scarta(QStringLiteral("la copia non ha superato il controllo di integrità"));
    }
    if (!sincronizza(temporaneo))
        return scarta(QStringLiteral("impossibile scrivere la copia sul disco"));

    const bool ok = sostituisci ? rinominaSostituendo(temporaneo, destinazione) : QFile::rename(temporaneo, destinazione);
    if (!ok) {
        if (!sostituisci && presente(destinazione)) {
            QFile::remove(temporaneo);
            return EsitoBackup::Esiste;
        }
        return scarta(QStringLiteral("impossibile dare alla copia il nome \"%1\"").arg(nome));
    }
    return EsitoBackup::Eseguito;
}

Verdetto verifica(const QString& percorso, QString* dettaglio)
{
    const auto esito = [&](Verdetto v, const QString& d) {
        if (dettaglio)
            *dettaglio = d;
        return v;
    };
    const QFileInfo fi(percorso);
    if (!fi.isFile())
        return esito(Verdetto::NonValido, QStringLiteral("non è un file"));
    if (!intestazioneSqlite(percorso))
        return esito(Verdetto::NonValido, QStringLiteral("non è un archivio SQLite"));

    ConnessioneLettura c(percorso);
    if (!c.aperta())
        return esito(Verdetto::NonValido, c.errore());
    {
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
            return esito(Verdetto::Danneggiato, Transazione::testoErrore(q.lastError()));
        if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
            return esito(Verdetto::Danneggiato, q.value(0).toString());
    }
    if (!haColonneBrivon(c.db()))
        return esito(Verdetto::NonValido, QStringLiteral("mancano le tabelle di Brivon"));
    return esito(Verdetto::Valido, {});
}

void impostaGuasto(std::function<bool(Passo)> g) { guasto() = std::move(g); }

QString percorsoCopiaTemporanea() { return appoggioSQLite::dbfile() + QStringLiteral(".ripristino"); }

QString prefissoFileSpostato() { return appoggioSQLite::dbfile() + QStringLiteral(".prima-del-ripristino-"); }

EsitoRipristino ripristina(const QString& scelto)
{
    EsitoRipristino r;
    const QString dati = appoggioSQLite::dbfile();
    const QString copia = percorsoCopiaTemporanea();

    // 1. The copy, under a fixed name of our own beside the data file.
    if (presente(copia) && !QFile::remove(copia)) {
        r.errore = QStringLiteral("impossibile liberare il nome %1").arg(copia);
        return r;
    }
    if (guastoIn(Passo::Copia)) {
        r.errore = QStringLiteral("copia non riuscita");
        return r;
    }
    if (!copiaFile(scelto, copia, &r.errore))
        return r;
    QString dettaglio;
    if (guastoIn(Passo::VerificaCopia) || verifica(copia, &dettaglio) != Verdetto::Valido) {
        QFile::remove(copia);
        r.errore = QStringLiteral("la copia non ha superato il controllo") +
            (dettaglio.isEmpty() ? QString() : QStringLiteral(" (") + dettaglio + QLatin1Char(')'));
        return r;
    }

    // 2. The swap. From here on every failure puts the previous file back.
    appoggioSQLite::chiudi();
    const QString spostato =
        prefissoFileSpostato() + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QStringList spostati; // suffixes moved aside ("" is the data file itself)
    bool copiaAlPosto = false;

    const auto rimetti = [&](const QString& motivo) {
        r.errore = motivo;
        appoggioSQLite::chiudi();
        if (copiaAlPosto)
            QFile::remove(dati); // our copy, never the user's file
        QFile::remove(copia);
        bool ok = true;
        for (const QString& s : std::as_const(spostati))
            ok = QFile::rename(spostato + s, dati + s) && ok;
        r.precedenteRimesso = ok;
        if (!ok)
            r.fileSpostato = spostato;
        appoggioSQLite::connettidb();
        return r;
    };

    if (presente(dati)) {
        if (guastoIn(Passo::SpostaAttuale) || !QFile::rename(dati, spostato))
            return rimetti(QStringLiteral("impossibile spostare l'archivio attuale"));
        spostati << QString();
    }
    for (const char* s : suffissiDiario) {
        const QString suffisso = QString::fromLatin1(s);
        if (!presente(dati + suffisso))
            continue;
        if (!QFile::rename(dati + suffisso, spostato + suffisso))
            return rimetti(QStringLiteral("impossibile spostare il diario dell'archivio attuale"));
        spostati << suffisso;
    }

    if (guastoIn(Passo::RinominaCopia) || !QFile::rename(copia, dati))
        return rimetti(QStringLiteral("impossibile mettere al suo posto la copia"));
    copiaAlPosto = true;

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

    r.riuscito = true;
    r.fileSpostato = spostati.isEmpty() ? QString() : spostato;
    return r;
}

int rimuoviFileSpostati()
{
    const QString prefisso = QFileInfo(prefissoFileSpostato()).fileName();
    int rimossi = 0;
    // A plain walk of the folder: this runs at every start.
    QDirIterator it(cartellaDati(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(prefisso, Qt::CaseInsensitive) && QFile::remove(it.filePath()))
            ++rimossi;
    }
    // A copy left by a restore that was interrupted is ours too.
    QFile::remove(percorsoCopiaTemporanea());
    return rimossi;
}

} // namespace CopiaArchivio
