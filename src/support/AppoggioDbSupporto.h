#pragma once
// The connection to the maker's support database (PostgreSQL, through libpq)
// and the statements the program runs on it: the version check and the
// support tickets. Every remote operation makes a connection of its own from
// the installation's settings, connects it, runs its statements and closes
// it. libpq is loaded by the first connection that connects (LibPq.h); when it
// cannot be, no connection connects and each says so (libreriaAssente()).
//
// Each exchange has a deadline of its own, kept by the thread that runs it:
// connecting (the lookup of the host's name and the login included) gets the
// connect limit, each statement the
// statement limit plus a small margin, so that a live server's own timeout
// arrives first. The connection talks to libpq with its asynchronous calls
// and waits with poll() on its own socket; an exchange that overruns closes
// the connection and throws. No other thread ever touches the connection.
//
// Statements take every value as a bound parameter. A statement that reaches a
// ticket or a message by its id also checks that the ticket belongs to the
// installation key given, so one installation never reads, marks or answers
// another's tickets. Failures throw ErroreSupporto with the server's own text
// (or the program's, when the server was lost); the password never appears in
// any text this module produces.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "app/DbError.h"

namespace LibPq
{
struct Funzioni;
}

// The connection settings of the installation ("Supporto/..." keys).
struct ParametriSupporto {
    QString host; // "Supporto/Host"
    int porta = 5432; // "Supporto/Porta"
    QString database; // "Supporto/Database"
    QString utente; // "Supporto/Utente"
    QString password; // "Supporto/Password"
    QString sslmode; // "Supporto/SslMode": "verify-full" unless set
    QString fileCA; // "Supporto/FileCA": certificates that sign the server's one
    int timeoutSecondi = 5; // "Supporto/TimeoutConnessione": connecting, the login included
    int timeoutIstruzioneSecondi = 10; // "Supporto/TimeoutIstruzione": each statement, on the server

    // What the client adds to the statement limit before it gives up on a
    // statement itself: the server's own timeout error comes first.
    static constexpr int MargineIstruzioneMs = 2000;

    static ParametriSupporto dalleImpostazioni();
    // The libpq connect options other than the host, port, database, user and
    // password: TLS mode and CA file, the statement limit, keepalives. No
    // secret in it.
    QList<std::pair<QByteArray, QByteArray>> opzioniConnessione() const;
    // The client's own limits of one exchange, in milliseconds.
    int limiteConnessioneMs() const { return timeoutSecondi * 1000; }
    int limiteIstruzioneMs() const { return timeoutIstruzioneSecondi * 1000 + MargineIstruzioneMs; }
};

// A failed exchange with the support database. persa(): the server did not
// answer within the exchange's limit or the connection dropped, so what it
// did is unknown; otherwise the server refused the statement with its text.
class ErroreSupporto : public DbError
{
public:
    ErroreSupporto(const QString& testo, bool persa)
        : DbError(testo)
        , m_persa(persa)
    {
    }
    bool persa() const { return m_persa; }

private:
    bool m_persa;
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

// One connection to the support database, used by one thread only. It is
// made unconnected; Connect() opens it, Close() (or the destructor) ends it.
class ConnessioneSupporto
{
public:
    explicit ConnessioneSupporto(const ParametriSupporto& p);
    ~ConnessioneSupporto();
    ConnessioneSupporto(const ConnessioneSupporto&) = delete;
    ConnessioneSupporto& operator=(const ConnessioneSupporto&) = delete;

    // True once the server has accepted the connection and the login within
    // the connect limit. Shows nothing, throws nothing. The first call of the
    // process loads libpq.
    bool Connect();
    bool connessa() const;
    // Connect() failed because libpq could not be loaded.
    bool libreriaAssente() const { return m_libreriaAssente; }
    // The text of the last error of the connection or of its last statement.
    QString ErrorMessage() const;
    void Close();
    const ParametriSupporto& parametri() const { return m_parametri; }

    // A write was sent and its outcome never came back (the server was lost
    // or the limit passed): it may have been stored or not.
    bool scritturaIncerta() const { return m_scritturaIncerta; }
    // A write has been stored: the server confirmed its commit.
    bool scritturaConfermata() const { return m_scritturaConfermata; }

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

private:
    struct Risultato {
        QList<QList<QByteArray>> righe; // text values; a null value is a null QByteArray
        qint64 righeToccate = 0;
    };
    // Runs one statement with its values (null QString: SQL NULL) within the
    // statement limit. `scrittura`: it stores something.
    Risultato esegui(const char* sql, const QList<QString>& valori, bool scrittura = false);
    [[noreturn]] void perdi(const QString& testo);

    ParametriSupporto m_parametri;
    const LibPq::Funzioni* m_pq = nullptr; // set by Connect() once libpq is loaded
    struct pg_conn* m_conn = nullptr;
    bool m_libreriaAssente = false;
    QString m_ultimoErrore;
    bool m_scritturaIncerta = false;
    bool m_scritturaConfermata = false;
};
