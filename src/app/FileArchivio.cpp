#include "app/FileArchivio.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <memory>
#include <optional>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/DbError.h"
#include "app/Schema.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"

namespace FileArchivio
{
namespace
{

std::function<void(int)>& puntoDiControllo()
{
    static std::function<void(int)> p;
    return p;
}

void punto(int n)
{
    if (puntoDiControllo())
        puntoDiControllo()(n);
}

// The one-copy lock: an advisory lock on the file "brivon.sdb.lock" beside
// the data file. The system drops it when the process ends, however it ends,
// so a copy that died never holds the next one back, and taking it costs no
// write to disk. The file holds the owner's pid, program and host, one a line.
class Blocco
{
public:
    enum Esito { Preso, Occupato, Impossibile };

    explicit Blocco(const QString& nome)
        : m_nome(nome)
    {
    }
    ~Blocco()
    {
        if (m_fd >= 0) {
            // The name goes first: a copy that opened it meanwhile finds the
            // file gone once it holds the lock, and locks a new one.
            ::unlink(QFile::encodeName(m_nome).constData());
            ::close(m_fd);
        }
    }
    Blocco(const Blocco&) = delete;
    Blocco& operator=(const Blocco&) = delete;

    const QString& fileName() const { return m_nome; }

    Esito prendi()
    {
        const QByteArray percorso = QFile::encodeName(m_nome);
        for (int prova = 0; prova < 8; ++prova) {
            const int fd = ::open(percorso.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return Impossibile;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int e = errno;
                ::close(fd);
                return e == EWOULDBLOCK ? Occupato : Impossibile;
            }
            struct stat aperto {};
            struct stat ora {};
            if (::fstat(fd, &aperto) == 0 && ::lstat(percorso.constData(), &ora) == 0 && aperto.st_dev == ora.st_dev
                && aperto.st_ino == ora.st_ino) {
                m_fd = fd;
                scriviProprietario();
                return Preso;
            }
            // Removed or replaced by a copy that was ending: lock what is there now.
            ::close(fd);
        }
        return Impossibile;
    }

private:
    void scriviProprietario()
    {
        const QByteArray t = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
            + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
        // Written over what a former owner left, then cut to length: emptying
        // the file first would cost a flush of its blocks on some file systems.
        // The contents only inform; the lock is what counts.
        if (::pwrite(m_fd, t.constData(), size_t(t.size()), 0) != t.size())
            return;
        struct stat st {};
        if (::fstat(m_fd, &st) == 0 && st.st_size > t.size() && ::ftruncate(m_fd, t.size()) != 0)
            return;
    }

    QString m_nome;
    int m_fd = -1;
};

std::unique_ptr<Blocco>& blocco()
{
    static std::unique_ptr<Blocco> b;
    return b;
}

const QFileDevice::Permissions SoloProprietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Renames without ever replacing what is at `destinazione` (a file, a folder
// or a link, even a dangling one).
bool rinominaSenzaSostituire(const QString& origine, const QString& destinazione, QString* errore)
{
    const QByteArray da = QFile::encodeName(origine);
    const QByteArray a = QFile::encodeName(destinazione);
    if (::renameat2(AT_FDCWD, da.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace rename: a hard link fails just
        // the same when the name is taken.
        if (::link(da.constData(), a.constData()) == 0) {
            ::unlink(da.constData());
            return true;
        }
    }
    *errore = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void sincronizzaCartella(const QString& cartella)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The six tables and their indexes in the file `percorso`, in one transaction.
bool creaTabelleIn(const QString& percorso, QString* errore)
{
    const QString nome = QStringLiteral("brivon-nuovo-archivio");
    bool ok = false;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(percorso);
        if (!c.open()) {
            *errore = Transazione::testoErrore(c.lastError());
        } else {
            punto(2);
            try {
                Transazione t(c);
                for (const QString& istruzione : Schema::istruzioniNuovoArchivio()) {
                    QSqlQuery q(c);
                    if (!q.exec(istruzione))
                        throw DbError(Transazione::testoErrore(q.lastError()));
                }
                punto(3);
                t.commit();
                ok = true;
            } catch (const DbError& e) {
                *errore = e.testo();
            }
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

bool occupato(const QString& codice)
{
    // SQLITE_BUSY and SQLITE_LOCKED: another connection holds the file.
    return codice == QLatin1String("5") || codice == QLatin1String("6");
}

QString testoInUso(const QString& percorso)
{
    return QStringLiteral("L'archivio ") + QDir::toNativeSeparators(percorso)
        + QStringLiteral(" è in uso da un altro programma. Chiudere l'altro programma e riavviare Brivon.");
}

Esito nonDisponibile(const QString& messaggio)
{
    appoggioSQLite::chiudi();
    appoggioSQLite::impostaMotivoNonDisponibile(messaggio);
    return { Esito::NonDisponibile, messaggio };
}

// Whether every table holds every column of the current layout (names
// compared without regard to case).
QString tabellaIncompleta(QSqlDatabase db)
{
    QHash<QString, QStringList> colonne;
    try {
        colonne = Schema::colonneDelFile(db);
    } catch (const DbError&) {
        return Schema::tabelle().constFirst(); // tables that cannot be read are not there for us
    }
    for (const QString& t : Schema::tabelle()) {
        const QStringList nelFile = colonne.value(t);
        const QSet<QString> nomi(nelFile.begin(), nelFile.end());
        for (const QString& c : Schema::nomiColonne(t))
            if (!nomi.contains(c.toLower()))
                return t;
    }
    return {};
}

// Opens the file found at the data path and brings it to the current layout.
Esito apriEsistente(const QString& percorso, bool vuoto)
{
    if (!appoggioSQLite::connettidb()) {
        const QSqlError e = appoggioSQLite::erroreApertura();
        return nonDisponibile(occupato(e.nativeErrorCode()) ? testoInUso(percorso) : testoErroreConnessione());
    }
    QSqlDatabase db = appoggioSQLite::db();
    try {
        const bool nessunaTabella = Schema::tabelleNelFile(db).isEmpty();
        if (vuoto && nessunaTabella) {
            // A file a crash left empty is a new file: the six tables, at once.
            Schema::creaTabelle(db);
        } else if (nessunaTabella) {
            return nonDisponibile(QStringLiteral("Il file ") + QDir::toNativeSeparators(percorso)
                + QStringLiteral(" è un database che non contiene nessuna tabella di Brivon: "
                                 "non viene usato né modificato."));
        }
        Schema::aggiornaDatabase(db);
    } catch (const DbError& e) {
        if (occupato(e.codice()))
            return nonDisponibile(testoInUso(percorso));
        return nonDisponibile(
            QStringLiteral("Aggiornamento dell'archivio non riuscito: nulla è stato cambiato.\n") + e.testo());
    }
    const QString incompleta = tabellaIncompleta(db);
    if (!incompleta.isEmpty())
        return nonDisponibile(QStringLiteral("L'archivio ") + QDir::toNativeSeparators(percorso)
            + QStringLiteral(" è incompleto (tabella ") + incompleta + QStringLiteral("): non viene usato."));
    return {};
}

const QString SuffissoNuovo = QStringLiteral(".nuovo-");

// What a start killed half-way through making a new file left beside it
// (the temporary file and its journal). Only run while holding the lock, so
// no other copy is making one now; the names are ours alone.
void togliAvanziDiCreazione(const QString& percorso)
{
    const QFileInfo fi(percorso);
    const QString inizio = fi.fileName() + SuffissoNuovo;
    QDirIterator it(fi.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(inizio, Qt::CaseInsensitive))
            QFile::remove(it.filePath());
    }
}

} // namespace

QString testoGiaInEsecuzione()
{
    return QStringLiteral("Brivon è già in esecuzione");
}

QString testoErroreConnessione()
{
    return QStringLiteral(
        "Errore di connessione al database. Se il problema persiste contattare l'assistenza di Brivon!");
}

void impostaPuntoDiControllo(std::function<void(int)> p)
{
    puntoDiControllo() = std::move(p);
}

bool creaCartellaPrivata(const QString& cartella)
{
    const QString assoluta = QDir::cleanPath(QDir(cartella).absolutePath());
    QFileInfo fi(assoluta);
    if (fi.isDir())
        return true;
    if (fi.exists() || fi.isSymLink())
        return false;
    const QString genitore = fi.absolutePath();
    if (genitore != assoluta && !creaCartellaPrivata(genitore))
        return false;
    return QDir().mkdir(assoluta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || QFileInfo(assoluta).isDir();
}

Creazione creaNuovo(const QString& percorso, QString* errore)
{
    QString testo;
    auto fallita = [&](const QString& t) {
        if (errore)
            *errore = t;
        return Creazione::Fallita;
    };
    const QString cartella = QFileInfo(percorso).absolutePath();
    if (!creaCartellaPrivata(cartella))
        return fallita(QStringLiteral("Impossibile creare la cartella ") + QDir::toNativeSeparators(cartella));

    // Owner-only from its first byte; never a name that is already taken.
    QFile f;
    for (int i = 0; i < 16 && !f.isOpen(); ++i) {
        f.setFileName(percorso + SuffissoNuovo + QString::number(QRandomGenerator::global()->generate64(), 36));
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, SoloProprietario) && f.error() != QFileDevice::OpenError)
            break;
    }
    if (!f.isOpen())
        return fallita(f.errorString());
    const QString temporaneo = f.fileName();
    f.close();
    punto(1);

    if (!creaTabelleIn(temporaneo, &testo)) {
        QFile::remove(temporaneo);
        return fallita(testo);
    }
    punto(4);
    if (!rinominaSenzaSostituire(temporaneo, percorso, &testo)) {
        QFile::remove(temporaneo);
        if (QFileInfo(percorso).exists() || QFileInfo(percorso).isSymLink())
            return Creazione::GiaPresente;
        return fallita(testo);
    }
    sincronizzaCartella(cartella);
    punto(5);
    return Creazione::Creata;
}

namespace
{

// The one-copy lock; GiaInEsecuzione when another copy holds it.
Esito prendiBlocco(const QString& percorso)
{
    const QString cartella = QFileInfo(percorso).absolutePath();
    const QString nomeBlocco = percorso + QStringLiteral(".lock");
    if (!blocco() || blocco()->fileName() != nomeBlocco) {
        blocco().reset();
        if (creaCartellaPrivata(cartella)) {
            auto b = std::make_unique<Blocco>(nomeBlocco);
            const Blocco::Esito preso = b->prendi();
            if (preso == Blocco::Occupato)
                return { Esito::GiaInEsecuzione, testoGiaInEsecuzione() };
            if (preso == Blocco::Impossibile) {
                // No lock can be made there (a folder we may not write): the
                // data file is dealt with below and says what is wrong.
            } else {
                blocco() = std::move(b);
                togliAvanziDiCreazione(percorso);
            }
        }
    }
    return {};
}

// The second half of the start: makes, opens and upgrades the data file.
Esito apriFile(const QString& percorso)
{
    const QFileInfo fi(percorso);
    if (fi.isSymLink() && !fi.exists())
        return nonDisponibile(QStringLiteral("Il file di archivio ") + QDir::toNativeSeparators(percorso)
            + QStringLiteral(" è un collegamento a ") + QDir::toNativeSeparators(fi.symLinkTarget())
            + QStringLiteral(", che non esiste (un disco non collegato?). Il collegamento è stato "
                             "lasciato com'è: rendere raggiungibile il file e riavviare Brivon."));
    if (!fi.exists()) {
        QString errore;
        if (!appoggioSQLite::creaDatabase(&errore)) {
            appoggioSQLite::impostaMotivoNonDisponibile(QStringLiteral("Database non creato: ") + errore);
            return { Esito::NonDisponibile, QStringLiteral("Database non creato") };
        }
        return {};
    }
    if (fi.isDir())
        return nonDisponibile(QStringLiteral("Al posto del file di archivio ") + QDir::toNativeSeparators(percorso)
            + QStringLiteral(" c'è una cartella: non viene usata né modificata."));
    return apriEsistente(percorso, fi.isFile() && fi.size() == 0);
}

// A start whose second half (the data file) is still to run.
struct AvvioInDueTempi {
    QString percorso;
    bool inAttesa = false;
    std::optional<Esito> esito; // the outcome, until completaAvvio() hands it out
};

AvvioInDueTempi& inDueTempi()
{
    static AvvioInDueTempi a;
    return a;
}

} // namespace

Esito avvia()
{
    const Esito preso = avviaBlocco();
    if (preso.stato == Esito::GiaInEsecuzione)
        return preso;
    return completaAvvio();
}

Esito avviaBlocco()
{
    AvvioInDueTempi& a = inDueTempi();
    a = {};
    a.percorso = appoggioSQLite::dbfile();
    appoggioSQLite::impostaMotivoNonDisponibile(QString());
    const Esito preso = prendiBlocco(a.percorso);
    if (preso.stato == Esito::GiaInEsecuzione)
        return preso;
    a.inAttesa = true;
    return {};
}

bool avvioInAttesa() { return inDueTempi().inAttesa; }

void concludiAvvio()
{
    AvvioInDueTempi& a = inDueTempi();
    if (!a.inAttesa)
        return;
    // Cleared first: opening the program's connection asks for it again.
    a.inAttesa = false;
    a.esito = apriFile(a.percorso);
}

Esito completaAvvio()
{
    concludiAvvio();
    AvvioInDueTempi& a = inDueTempi();
    const Esito e = a.esito.value_or(Esito {});
    a.esito.reset();
    return e;
}

void termina()
{
    inDueTempi() = {};
    appoggioSQLite::chiudi();
    blocco().reset();
}

} // namespace FileArchivio
