#pragma once
// The connection to the maker's support database (PostgreSQL) and the
// statements the program runs on it: the version check and the support
// tickets. Every remote operation sets up a fresh connection with
// AppoggioDbSupporto::ConnessioneDbSupporto(), connects it, runs its
// statements and closes it.
//
// Statements take every value as a bound parameter. A statement that reaches a
// ticket or a message by its id also checks that the ticket belongs to the
// installation key given, so one installation never reads, marks or answers
// another's tickets. Failures throw DbError with the server's own text; the
// password never appears in any text this module produces.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

// The connection settings of the installation ("Supporto/..." keys).
struct ParametriSupporto {
    QString host; // "Supporto/Host"
    int porta = 5432; // "Supporto/Porta"
    QString database; // "Supporto/Database"
    QString utente; // "Supporto/Utente"
    QString password; // "Supporto/Password"
    QString sslmode; // "Supporto/SslMode": "verify-full" unless set
    QString fileCA; // "Supporto/FileCA": certificates that sign the server's one
    int timeoutSecondi = 5; // "Supporto/TimeoutConnessione": give up connecting after this
    int timeoutIstruzioneSecondi = 10; // "Supporto/TimeoutIstruzione": the server stops a statement after this

    static ParametriSupporto dalleImpostazioni();
    // The QPSQL connect options (timeouts, TLS mode and CA file); no secret in it.
    QString opzioniConnessione() const;
};

// The row of `prodotti` for one program.
struct VersioneRemota {
    QString versione;
    QString download;
    QString downloadwin;
};

// One row of the ticket list.
struct TicketSupporto {
    qint64 id = 0;
    QString data; // date part of datarichiesta, "yyyy-MM-dd"
    QString richiesta; // richiestainiziale
    bool chiuso = false; // ticketchiuso
};

// One message of a ticket.
struct MessaggioTicket {
    qint64 id = 0;
    QString testocli;
    QString testoadm;
    bool nuovo = false;
};

// A new ticket as the new-request window stores it.
struct NuovoTicket {
    QString software;
    QString versione;
    QDateTime datarichiesta;
    QString osversion;
    QString seriale;
    QString richiestainiziale;
};

// One connection object to the support database. It is made unconnected;
// Connect() opens it, Close() (or the destructor) ends it.
class ConnessioneSupporto
{
public:
    explicit ConnessioneSupporto(const ParametriSupporto& p);
    ~ConnessioneSupporto();
    ConnessioneSupporto(const ConnessioneSupporto&) = delete;
    ConnessioneSupporto& operator=(const ConnessioneSupporto&) = delete;

    // True once the server has accepted the connection and the login; gives
    // up after the connect timeout. Shows nothing, throws nothing.
    bool Connect();
    bool connessa() const;
    // The text of the last error of the connection or of its last statement.
    QString ErrorMessage() const;
    void Close();

    // The version offered for the program `nomesw` (the first row the server
    // returns), or nothing when no row names it.
    std::optional<VersioneRemota> ultimaVersione(const QString& nomesw);

    // This installation's tickets, newest first.
    QList<TicketSupporto> elencoTicket(const QString& seriale);
    // The request of ticket `id`, or nothing when no such ticket of `seriale` exists.
    std::optional<QString> richiestaTicket(qint64 id, const QString& seriale);
    // The messages of ticket `id` of `seriale`, in the order they were written
    // (none when the ticket is not this installation's).
    QList<MessaggioTicket> messaggiTicket(qint64 id, const QString& seriale);
    // Marks message `id` as read when it holds an answer of the maker and
    // belongs to a ticket of `seriale`. Returns whether a row changed.
    bool segnaMessaggioLetto(qint64 id, const QString& seriale);
    // Whether ticket `id` of `seriale` is closed; nothing when there is no such ticket.
    std::optional<bool> ticketChiuso(qint64 id, const QString& seriale);
    // Stores a new ticket and returns its id.
    qint64 apriTicket(const NuovoTicket& t);
    // Adds the user's message `testo` to ticket `idticket` when it belongs to
    // `seriale`. Returns whether the message was stored.
    bool rispondiTicket(qint64 idticket, const QString& seriale, const QString& testo);

    // The underlying connection (tests).
    QSqlDatabase db() const;

private:
    QSqlQuery esegui(const QString& sql, const QVariantList& valori);

    QString m_nome;
    QSqlDatabase m_db;
    QString m_ultimoErrore;
};

namespace AppoggioDbSupporto
{

// Puts a new, configured and unconnected connection into SupportDb(),
// replacing (and closing) the one held before. Reads the settings anew.
void ConnessioneDbSupporto();

// The connection of the remote operation under way; nullptr before the first
// set-up.
ConnessioneSupporto* SupportDb();

// Closes and drops the connection held (end of the run, tests).
void rilascia();

} // namespace AppoggioDbSupporto
