#include "app/FileArchivio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>
#include <vector>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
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
#include "app/NomeBreve.h"
#include "app/Schema.h"
#include "app/SQLiteDiretto.h"
#include "app/SpazioDisco.h"
#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include <sqlite3.h>

namespace FileArchivio
{
namespace
{

std::function<void(int)>& puntoDiControllo()
{
    static std::function<void(int)> p;
    return p;
}

bool& collegamentiRifiutati()
{
    static bool r = false;
    return r;
}

int& erroreBloccoDiProva()
{
    static int e = 0;
    return e;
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
            if (fd < 0) {
                m_errno = errno;
                return Impossibile;
            }
            if (flockDiProva(fd) != 0) {
                const int e = errno;
                ::close(fd);
                m_errno = e;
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
        m_errno = EAGAIN;
        return Impossibile;
    }

    // The system's reason when prendi() answered Impossibile.
    int errore() const { return m_errno; }

    // Whether `e` means that the file system keeps no locks at all.
    static bool senzaBlocchi(int e) { return e == ENOLCK || e == EOPNOTSUPP || e == ENOTSUP || e == ENOSYS; }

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

    static int flockDiProva(int fd)
    {
        if (erroreBloccoDiProva() != 0) {
            errno = erroreBloccoDiProva();
            return -1;
        }
        return ::flock(fd, LOCK_EX | LOCK_NB);
    }

    QString m_nome;
    int m_fd = -1;
    int m_errno = 0;
};

std::unique_ptr<Blocco>& blocco()
{
    static std::unique_ptr<Blocco> b;
    return b;
}

const QFileDevice::Permissions SoloProprietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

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

namespace
{

bool sincronizzaFile(const QString& percorso)
{
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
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
        if (!c.open() || !appoggioSQLite::proteggiConnessione(c)) {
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

// The program's temporary files beside the data file end in one of these
// followed by a UUID: a form no user picks, matched exactly.
const QString SuffissoNuovo = QStringLiteral(".nuovo-");
// A kept file being copied where links are refused: renamed once complete.
const QString SuffissoParziale = QStringLiteral(".parziale-");
// A restore's copy of the chosen file, checked before it is swapped in.
const QString SuffissoRipristino = QStringLiteral(".ripristino-");

const QString FormaUuid = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

QString nuovoUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// What a start killed half-way through making a new file (or putting kept
// data back) left beside it: the temporary file and its journals. Only run
// while holding the lock, so no other copy is making one now; only names of
// the program's exact form, letter case included.
void togliAvanziDiCreazione(const QString& percorso)
{
    const QFileInfo fi(percorso);
    const QRegularExpression nostro(QLatin1Char('^') + QRegularExpression::escape(fi.fileName() + SuffissoNuovo)
                                    + FormaUuid + QStringLiteral("(-journal|-wal|-shm)?$"));
    QDirIterator it(fi.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (nostro.match(it.fileName()).hasMatch())
            QFile::remove(it.filePath());
    }
}

qint64& spazioDiProva()
{
    static qint64 s = -1;
    return s;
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
        f.setFileName(percorso + SuffissoNuovo + nuovoUuid());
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

// The one-copy lock, taken on the data path with its links resolved, so that
// every path that reaches the same file meets the same lock.
// GiaInEsecuzione when another copy holds it; NonDisponibile (with its
// message) when no lock file can be made, so the data file is not opened;
// Aperto with a message when the file system keeps no locks.
Esito prendiBlocco(const QString& percorso)
{
    const QString risolto = percorsoRisolto(percorso);
    const QString cartella = QFileInfo(risolto).absolutePath();
    const QString nomeBlocco = risolto + QStringLiteral(".lock");
    if (blocco() && blocco()->fileName() == nomeBlocco)
        return {};
    blocco().reset();
    const auto impossibile = [&](const QString& motivo) {
        return Esito { Esito::NonDisponibile,
            QStringLiteral("Impossibile creare il file di blocco ") + QDir::toNativeSeparators(nomeBlocco)
                + QStringLiteral(" (") + motivo
                + QStringLiteral("): senza di esso Brivon non può impedire che un'altra copia usi lo stesso archivio, "
                                 "che quindi non viene aperto. Controllare la cartella ")
                + QDir::toNativeSeparators(cartella) + QStringLiteral(" e riavviare Brivon.") };
    };
    if (!creaCartellaPrivata(cartella)) {
        // No folder, so no data file either: said as a failed creation.
        Esito e = nonDisponibile(QStringLiteral("Database non creato: impossibile creare la cartella ")
            + QDir::toNativeSeparators(cartella));
        e.messaggio = QStringLiteral("Database non creato");
        return e;
    }
    auto b = std::make_unique<Blocco>(nomeBlocco);
    switch (b->prendi()) {
    case Blocco::Occupato:
        return { Esito::GiaInEsecuzione, testoGiaInEsecuzione() };
    case Blocco::Impossibile:
        if (Blocco::senzaBlocchi(b->errore())) {
            ::unlink(QFile::encodeName(nomeBlocco).constData());
            return { Esito::Aperto,
                QStringLiteral("La cartella ") + QDir::toNativeSeparators(cartella)
                    + QStringLiteral(" si trova su un disco che non permette di bloccare i file: Brivon non può "
                                     "impedire che un'altra copia usi lo stesso archivio. Non aprire Brivon due volte "
                                     "su questo archivio.") };
        }
        return impossibile(QString::fromLocal8Bit(std::strerror(b->errore())));
    case Blocco::Preso:
        break;
    }
    blocco() = std::move(b);
    togliAvanziDiCreazione(risolto);
    if (risolto != percorso)
        togliAvanziDiCreazione(percorso);
    return {};
}

QString testoDatiMancanti(const QString& percorso, bool vuoto, const QString& conservato, const QString& copia)
{
    QString t = QStringLiteral("Il file di archivio ") + QDir::toNativeSeparators(percorso)
        + (vuoto ? QStringLiteral(" è vuoto (zero byte)") : QStringLiteral(" non c'è"));
    if (!conservato.isEmpty())
        return t + QStringLiteral(", ma accanto a esso ci sono i dati di prima di un ripristino (")
            + QFileInfo(conservato).fileName() + QStringLiteral(").");
    return t + QStringLiteral(", ma accanto a esso c'è la copia di un ripristino interrotto (")
        + QFileInfo(copia).fileName() + QStringLiteral("), che potrebbe essere incompleta e non viene usata.");
}

// The names of a restore's copies beside the data file `nome` (a file name),
// with their journals when `conDiari`.
QRegularExpression formaCopiaRipristino(const QString& nome, bool conDiari)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(nome + SuffissoRipristino) + FormaUuid
        + (conDiari ? QStringLiteral("(-journal|-wal|-shm)?$") : QStringLiteral("$")));
}

// After the data file opened: what a restore cut short left beside it (its
// copy with its journals, a kept file half-copied) is ours and no longer
// needed. Only names of the program's exact form.
void togliAvanziDiRipristino(const QString& percorso)
{
    const QString risolto = percorsoRisolto(percorso);
    const QString nome = QFileInfo(risolto).fileName();
    const QRegularExpression copia = formaCopiaRipristino(nome, true);
    const QRegularExpression parziale(QLatin1Char('^') + QRegularExpression::escape(prefissoConservato(nome))
        + QStringLiteral("\\d{8}-\\d{9}(-\\d{1,4})?") + QRegularExpression::escape(SuffissoParziale) + FormaUuid
        + QLatin1Char('$'));
    QDirIterator it(QFileInfo(risolto).absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (copia.match(it.fileName()).hasMatch() || parziale.match(it.fileName()).hasMatch())
            QFile::remove(it.filePath());
    }
}

// A kept name that is the very file at the data path (a swap cut short
// between its link and its rename): the data never left the data path, so
// the second name is dropped and the kept file is not taken for a copy.
void togliSecondiNomi(const QString& percorso)
{
    for (const QString& k : fileConservati(percorsoRisolto(percorso)))
        if (stessoFile(k, percorso))
            ::unlink(QFile::encodeName(k).constData());
}

// The second half of the start: makes, opens and upgrades the data file.
Esito apriFile(const QString& percorso)
{
    const QFileInfo fi(percorso);
    if (fi.isSymLink() && !fi.exists())
        return nonDisponibile(QStringLiteral("Il file di archivio ") + QDir::toNativeSeparators(percorso)
            + QStringLiteral(" è un collegamento a ") + nomeBreve(QDir::toNativeSeparators(fi.symLinkTarget()))
            + QStringLiteral(", che non esiste (un disco non collegato?). Il collegamento è stato "
                             "lasciato com'è: rendere raggiungibile il file e riavviare Brivon."));
    // A kept name that is the file at the data path is no kept data.
    if (fi.isFile())
        togliSecondiNomi(percorso);
    // A restore cut short, a data file removed by hand or left empty (a
    // copy or a disk that failed): the data kept beside it are never hidden
    // behind a new, empty archive.
    const bool vuoto = fi.isFile() && fi.size() == 0;
    if (!fi.exists() || vuoto) {
        const QString risolto = percorsoRisolto(percorso);
        const QStringList conservati = fileConservati(risolto);
        const QStringList copie = copieRipristino(risolto);
        if (!conservati.isEmpty() || !copie.isEmpty()) {
            const QString testo = testoDatiMancanti(percorso, vuoto, conservati.value(0), copie.value(0));
            appoggioSQLite::chiudi();
            appoggioSQLite::impostaMotivoNonDisponibile(
                testo + QStringLiteral(" Riavviare Brivon per decidere che cosa fare."));
            return { Esito::DatiMancanti, testo, conservati.value(0) };
        }
    }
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
    Esito e = apriEsistente(percorso, vuoto);
    if (e.stato == Esito::Aperto)
        togliAvanziDiRipristino(percorso);
    return e;
}

// A start whose second half (the data file) is still to run.
struct AvvioInDueTempi {
    QString percorso;
    bool inAttesa = false;
    QString avviso; // said at the end of the start whatever its outcome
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
    if (preso.stato == Esito::NonDisponibile) {
        // The data file is not opened: the start hands this out instead.
        a.esito = preso;
        if (appoggioSQLite::motivoNonDisponibile().isEmpty())
            appoggioSQLite::impostaMotivoNonDisponibile(preso.messaggio);
        return {};
    }
    a.avviso = preso.messaggio;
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
    Esito e = a.esito.value_or(Esito {});
    a.esito.reset();
    if (!a.avviso.isEmpty()) {
        e.messaggio = e.messaggio.isEmpty() ? a.avviso : a.avviso + QStringLiteral("\n\n") + e.messaggio;
        a.avviso.clear();
    }
    return e;
}

void termina()
{
    inDueTempi() = {};
    appoggioSQLite::chiudi();
    blocco().reset();
}

void impostaErroreBlocco(int errore) { erroreBloccoDiProva() = errore; }

void impostaCollegamentiRifiutati(bool rifiutati) { collegamentiRifiutati() = rifiutati; }

QString percorsoRisolto(const QString& percorso)
{
    const QFileInfo fi(percorso);
    if (fi.exists())
        return fi.canonicalFilePath();
    if (fi.isSymLink())
        return fi.absoluteFilePath(); // a link to nothing: left as it is
    const QString cartella = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return cartella.isEmpty() ? fi.absoluteFilePath() : cartella + QLatin1Char('/') + fi.fileName();
}

QString prefissoConservato(const QString& dati) { return dati + QStringLiteral(".prima-del-ripristino-"); }

QString nuovaCopiaRipristino(const QString& dati) { return dati + SuffissoRipristino + nuovoUuid(); }

QStringList copieRipristino(const QString& dati)
{
    const QFileInfo fi(dati);
    const QRegularExpression forma = formaCopiaRipristino(fi.fileName(), false);
    QStringList r;
    QDirIterator it(fi.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (forma.match(it.fileName()).hasMatch())
            r << it.filePath();
    }
    r.sort();
    return r;
}

bool stessoFile(const QString& a, const QString& b)
{
    struct stat x {};
    struct stat y {};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0
        && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

namespace
{
// The moment of a kept file's name and its number among those of the same
// moment, or an empty moment when `nome` is not the name of a kept file.
std::pair<QString, int> momentoConservato(const QString& inizio, const QString& nome)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{8}-\\d{9})(?:-(\\d{1,4}))?$"));
    if (!nome.startsWith(inizio))
        return {};
    const QRegularExpressionMatch m = forma.match(QStringView(nome).mid(inizio.size()));
    if (!m.hasMatch())
        return {};
    return { m.captured(1), m.captured(2).toInt() };
}
} // namespace

QString nuovoNomeConservato(const QString& dati)
{
    const QString base = prefissoConservato(dati)
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QString nome = base;
    for (int n = 2; QFileInfo::exists(nome) || QFileInfo(nome).isSymLink(); ++n)
        nome = base + QLatin1Char('-') + QString::number(n);
    return nome;
}

QStringList fileConservati(const QString& dati)
{
    const QFileInfo fi(dati);
    const QString inizio = prefissoConservato(fi.fileName());
    std::vector<std::tuple<QString, int, QString>> trovati;
    QDirIterator it(fi.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const auto [momento, numero] = momentoConservato(inizio, it.fileName());
        if (!momento.isEmpty())
            trovati.emplace_back(momento, numero, it.filePath());
    }
    std::sort(trovati.begin(), trovati.end(), [](const auto& x, const auto& y) {
        return std::tie(std::get<0>(x), std::get<1>(x)) > std::tie(std::get<0>(y), std::get<1>(y));
    });
    QStringList r;
    for (const auto& t : trovati)
        r << std::get<2>(t);
    return r;
}

namespace
{
// `da` under the new name `a`: a hard link, or where the file system refuses
// links a copy written to the disk under a temporary name and renamed. Never
// replaces anything at `a`.
bool collegaOCopia(const QString& da, const QString& a, QString* errore)
{
    const QByteArray sorgente = QFile::encodeName(da);
    const QByteArray destinazione = QFile::encodeName(a);
    if (collegamentiRifiutati())
        errno = EPERM;
    else if (::link(sorgente.constData(), destinazione.constData()) == 0)
        return true;
    if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
        *errore = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const QString parziale = a + SuffissoParziale + nuovoUuid();
    if (!copiaSuDisco(da, parziale, errore))
        return false;
    if (!rinominaSenzaSostituire(parziale, a, errore)) {
        QFile::remove(parziale);
        return false;
    }
    return true;
}
} // namespace

QString testoSpazioEsaurito() { return QStringLiteral("spazio su disco esaurito"); }

void impostaSpazioLiberoDiProva(qint64 byte) { spazioDiProva() = byte; }

bool copiaSuDisco(const QString& da, const QString& a, QString* errore, const std::function<void()>& dopoIlPrimoBlocco)
{
    QFile sorgente(da);
    if (!sorgente.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *errore = sorgente.errorString();
        return false;
    }
    QFile destinazione(a);
    if (!destinazione.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, SoloProprietario)) {
        *errore = destinazione.errorString();
        return false;
    }
    QString motivo;
    bool ok = true;
    bool primo = true;
    // In the kernel where the file system can (no trip through this
    // process's memory); block by block otherwise.
    bool nelKernel = spazioDiProva() < 0;
    qint64 scritti = 0;
    while (ok && nelKernel) {
        const ssize_t n = ::copy_file_range(sorgente.handle(), nullptr, destinazione.handle(), nullptr, 8 << 20, 0);
        if (n == 0)
            break;
        if (n < 0) {
            if (primo && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
                nelKernel = false;
            else
                motivo = SpazioDisco::motivoScrittura(errno);
            ok = !nelKernel;
            break;
        }
        if (primo && dopoIlPrimoBlocco)
            dopoIlPrimoBlocco();
        primo = false;
    }
    while (ok && !nelKernel && !sorgente.atEnd()) {
        const QByteArray blocco = sorgente.read(4 << 20);
        if (blocco.isEmpty() && sorgente.error() != QFileDevice::NoError) {
            ok = false;
        } else if (spazioDiProva() >= 0 && scritti + blocco.size() > spazioDiProva()) {
            // The test's full disk: what fits is written, then ENOSPC.
            destinazione.write(blocco.left(spazioDiProva() - scritti));
            motivo = SpazioDisco::motivoScrittura(ENOSPC);
            ok = false;
        } else {
            errno = 0;
            if (destinazione.write(blocco) != blocco.size()) {
                motivo = errno != 0 ? SpazioDisco::motivoScrittura(errno) : QString();
                ok = false;
            }
            scritti += blocco.size();
        }
        if (ok && primo && dopoIlPrimoBlocco)
            dopoIlPrimoBlocco();
        primo = false;
    }
    if (ok && ::fsync(destinazione.handle()) != 0) {
        motivo = SpazioDisco::motivoScrittura(errno);
        ok = false;
    }
    ok = ok && destinazione.size() == sorgente.size();
    if (!ok) {
        *errore = !motivo.isEmpty()                                   ? motivo
            : destinazione.error() != QFileDevice::NoError ? destinazione.errorString()
            : sorgente.error() != QFileDevice::NoError     ? sorgente.errorString()
                                                           : QStringLiteral("copia incompleta");
        destinazione.close();
        QFile::remove(a);
        return false;
    }
    destinazione.close();
    return true;
}

bool collegaOCopiaConservato(const QString& da, const QString& a, QString* errore)
{
    if (!collegaOCopia(da, a, errore))
        return false;
    sincronizzaCartella(QFileInfo(a).absolutePath());
    return true;
}

void sincronizzaCartellaDi(const QString& percorso) { sincronizzaCartella(QFileInfo(percorso).absolutePath()); }

namespace
{
// A copy of SQLite file `percorso` (its journals copied beside it first)
// brought to the rollback journal: a hot journal is rolled back, a WAL is
// checkpointed into the file, and what the file's own journals left is
// removed. The original is never opened.
bool inDiarioClassico(const QString& percorso, QString* errore, bool* dalDisco = nullptr)
{
    sqlite3* c = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(percorso).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_db_config(c, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(c, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        ok = sqlite3_exec(c, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!ok) {
        const int codice = c ? sqlite3_extended_errcode(c) & 0xff : SQLITE_CANTOPEN;
        const bool disco = codice == SQLITE_FULL || codice == SQLITE_IOERR;
        if (dalDisco)
            *dalDisco = disco;
        if (errore)
            *errore = codice == SQLITE_FULL ? testoSpazioEsaurito()
                : c                         ? SQLiteDiretto::ultimoErrore(c)
                                            : QStringLiteral("impossibile aprire la copia");
    }
    sqlite3_close(c);
    for (const char* s : {"-journal", "-wal", "-shm"})
        QFile::remove(percorso + QLatin1String(s));
    return ok;
}
} // namespace

bool portaInDiarioClassico(const QString& copia, QString* errore, bool* dalDisco)
{
    return inDiarioClassico(copia, errore, dalDisco);
}

namespace
{
// Renames the copy `temporaneo` to the data path `percorso`: over a
// zero-byte file there (it holds nothing; the data path is never empty),
// never over anything else.
bool mettiAlPostoDelVuoto(const QString& temporaneo, const QString& percorso, QString* errore)
{
    const QByteArray a = QFile::encodeName(percorso);
    struct stat st {};
    if (::lstat(a.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        return rinominaSenzaSostituire(temporaneo, percorso, errore);
    if (::rename(QFile::encodeName(temporaneo).constData(), a.constData()) == 0)
        return true;
    *errore = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}
} // namespace

Esito rimettiConservato(const QString& conservato, const std::function<QString(const QString&)>& difetto)
{
    // The file itself, where a link at the data path leads to a zero-byte one.
    const QString percorso = percorsoRisolto(appoggioSQLite::dbfile());
    inDueTempi().inAttesa = false;
    const QString temporaneo = percorso + SuffissoNuovo + nuovoUuid();
    const auto togli = [&] {
        QFile::remove(temporaneo);
        for (const char* s : {"-journal", "-wal", "-shm"})
            QFile::remove(temporaneo + QLatin1String(s));
    };
    const auto fallito = [&](const QString& motivo) {
        togli();
        return nonDisponibile(QStringLiteral("Impossibile rimettere al loro posto i dati di ")
            + QDir::toNativeSeparators(conservato) + QStringLiteral(": ") + motivo
            + QStringLiteral(". Il file resta dov'è."));
    };
    // A copy, never a second name: the kept file never changes. Its journals
    // go with it, so that the copy is what the kept file holds.
    QString errore;
    for (const char* s : {"-journal", "-wal", "-shm"}) {
        const QString suffisso = QString::fromLatin1(s);
        if (QFileInfo(conservato + suffisso).isFile() && !copiaSuDisco(conservato + suffisso, temporaneo + suffisso, &errore))
            return fallito(errore);
    }
    if (!copiaSuDisco(conservato, temporaneo, &errore))
        return fallito(errore);
    // Checked as a restore checks a backup, on the copy brought to the
    // rollback journal.
    QString motivo;
    bool dalDisco = false;
    const bool classico = inDiarioClassico(temporaneo, &motivo, &dalDisco);
    if (!classico && dalDisco)
        return fallito(motivo); // the disk failed the copy (full, say), not the kept file
    if (!classico || !(motivo = difetto ? difetto(temporaneo) : QString()).isEmpty()) {
        togli();
        appoggioSQLite::chiudi();
        return { Esito::ConservatoNonUsabile,
            QStringLiteral("I dati di ") + QDir::toNativeSeparators(conservato)
                + QStringLiteral(" non possono essere rimessi al loro posto: il file è danneggiato o non è un archivio "
                                 "di Brivon (")
                + motivo + QStringLiteral("). Il file resta dov'è."),
            conservato };
    }
    struct stat messa {};
    if (!sincronizzaFile(temporaneo) || ::stat(QFile::encodeName(temporaneo).constData(), &messa) != 0
        || !mettiAlPostoDelVuoto(temporaneo, percorso, &errore))
        return fallito(errore.isEmpty() ? QStringLiteral("impossibile scrivere la copia sul disco") : errore);
    sincronizzaCartella(QFileInfo(percorso).absolutePath());
    Esito e = apriFile(percorso);
    if (e.stato != Esito::Aperto && e.stato != Esito::GiaInEsecuzione) {
        // Our copy does not open: it goes (the kept file stays as it is), so
        // that the next start finds the data path empty and offers the kept
        // data again.
        appoggioSQLite::chiudi();
        struct stat ora {};
        if (::stat(QFile::encodeName(percorso).constData(), &ora) == 0 && ora.st_dev == messa.st_dev
            && ora.st_ino == messa.st_ino) {
            QFile::remove(percorso);
            for (const char* s : {"-journal", "-wal", "-shm"})
                QFile::remove(percorso + QLatin1String(s));
            sincronizzaCartella(QFileInfo(percorso).absolutePath());
        }
        e.messaggio += QStringLiteral(" I dati di ") + QDir::toNativeSeparators(conservato)
            + QStringLiteral(" restano dove sono.");
    }
    return e;
}

Esito creaArchivioVuoto()
{
    inDueTempi().inAttesa = false;
    const QString percorso = appoggioSQLite::dbfile();
    const QFileInfo fi(percorso);
    if (fi.isFile() && fi.size() == 0)
        return apriEsistente(percorso, true); // the zero-byte file gets the six tables
    QString errore;
    if (!appoggioSQLite::creaDatabase(&errore)) {
        appoggioSQLite::impostaMotivoNonDisponibile(QStringLiteral("Database non creato: ") + errore);
        return { Esito::NonDisponibile, QStringLiteral("Database non creato") };
    }
    return {};
}

} // namespace FileArchivio
