// The support database client: its settings, the ticket statements (each
// confined to the installation's own tickets) and failed logins.
#include <QMap>
#include <gtest/gtest.h>
#include <memory>

#include "app/DbError.h"
#include "common/Fixture.h"
#include "support/AppoggioDbSupporto.h"
#include "support/BancaSupportoProva.h"
#include "support/SpiaLibpqProva.h"

namespace
{

// Checks how the written settings become connection parameters, then what the client's statements
// do on a real PostgreSQL server. The settings tests never connect; they write values, build
// ParametriSupporto again and look at the resulting options and limits. The tests on DbSupporto
// prepare the server in SetUp, and connetti() then reads the settings as they stand, so a test
// that changes one must do so before it connects. What the client wrote is read back through pg,
// and what the maker's side would write is put in the tables the same way.
class ImpostazioniSupporto : public CartellaDatiProva
{
};

// A map keeps one value for each key and would silently replace an earlier one, so a key passed
// twice is reported before it is inserted.
QMap<QByteArray, QByteArray> opzioni()
{
    QMap<QByteArray, QByteArray> m;
    for (const auto& [k, v] : ParametriSupporto::dalleImpostazioni().opzioniConnessione()) {
        EXPECT_FALSE(m.contains(k)) << k.toStdString();
        m.insert(k, v);
    }
    return m;
}

TEST_F(ImpostazioniSupporto, ValoriPredefinitiEOpzioni)
{
    const ParametriSupporto p = ParametriSupporto::dalleImpostazioni();
    EXPECT_EQ(p.porta, 5432);
    EXPECT_EQ(p.timeoutSecondi, 5);
    EXPECT_EQ(p.sslmode, QStringLiteral("verify-full"));
    // each statement: the server's limit, and a little more for the client
    EXPECT_EQ(p.limiteConnessioneMs(), 5000);
    // The client waits longer than the server so that the server's own timeout, which carries a
    // text, arrives first. Had both been 10000 ms, either side could have given up before the
    // other.
    EXPECT_EQ(p.limiteIstruzioneMs(), 10000 + ParametriSupporto::MargineIstruzioneMs);
    const QMap<QByteArray, QByteArray> o = opzioni();
    EXPECT_EQ(o.value("sslmode"), "verify-full");
    EXPECT_EQ(o.value("sslrootcert"), "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_EQ(o.value("options"), "-c statement_timeout=10000");
    EXPECT_EQ(o.value("keepalives"), "1");
    // libpq takes tcp_user_timeout in milliseconds, so the client's statement limit goes in
    // unchanged: sent data that stays unacknowledged that long ends the connection.
    EXPECT_EQ(o.value("tcp_user_timeout"), QByteArray::number(p.limiteIstruzioneMs()));
    for (const char* segreto : { "password", "user", "host" })
        EXPECT_FALSE(o.contains(segreto)) << segreto;
}

TEST_F(ImpostazioniSupporto, OpzioniDaValoriScritti)
{
    struct Caso {
        QString sslmode, fileCA, timeout, istruzione;
        QByteArray modo; // sslmode passed
        int connessioneMs;
        QByteArray options;
    };
    // Times are written in seconds and come out in milliseconds: "7" gives 7000 and "3" gives
    // statement_timeout=3000. An empty, zero or non-numeric text falls back to the default, 5 s
    // for the connection and 10 s for a statement.
    const Caso casi[] = {
        { QStringLiteral("disable"), QString(), QStringLiteral("7"), QStringLiteral("3"), "disable", 7000,
            "-c statement_timeout=3000" },
        // an unknown mode never weakens the check
        { QStringLiteral("qualsiasi"), QString(), QStringLiteral("5"), QString(), "verify-full", 5000,
            "-c statement_timeout=10000" },
        // 0 would wait for ever, 1 is too short for a login
        { QStringLiteral("VERIFY-CA"), QString(), QStringLiteral("0"), QStringLiteral("0"), "verify-ca", 5000,
            "-c statement_timeout=10000" },
        { QStringLiteral("require"), QString(), QStringLiteral("abc"), QStringLiteral("x"), "require", 5000,
            "-c statement_timeout=10000" },
        // blanks, quotes and ';' stay inside the path: the options are passed one by one
        { QStringLiteral("verify-full"), QStringLiteral("/tmp/la mia CA/d'x;sslmode=disable.pem"), QStringLiteral("3"),
            QStringLiteral("20"), "verify-full", 3000, "-c statement_timeout=20000" },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sslmode.toStdString());
        // All four settings are written for each row, since a value left from the previous row
        // would otherwise carry over into this one.
        BancaSupportoProva::imposta(QStringLiteral("SslMode"), c.sslmode);
        BancaSupportoProva::imposta(QStringLiteral("FileCA"), c.fileCA);
        BancaSupportoProva::imposta(QStringLiteral("TimeoutConnessione"), c.timeout);
        BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), c.istruzione);
        const QMap<QByteArray, QByteArray> o = opzioni();
        EXPECT_EQ(o.value("sslmode"), c.modo);
        EXPECT_EQ(o.value("sslrootcert"), c.fileCA.toUtf8());
        // value() gives an empty array for a missing key too, so the line above cannot tell
        // "absent" from "empty". A path written as empty must drop the option altogether, while a
        // setting never written gives the system's certificate file.
        EXPECT_EQ(o.contains("sslrootcert"), !c.fileCA.isEmpty());
        EXPECT_EQ(o.value("options"), c.options);
        EXPECT_EQ(ParametriSupporto::dalleImpostazioni().limiteConnessioneMs(), c.connessioneMs);
    }
}

// The parameters are fixed when the object is built and nothing is opened until Connect(), so a
// changed host is seen by the next object made, with no restart needed.
TEST_F(ImpostazioniSupporto, OgniConnessioneLeggeDiNuovoLeImpostazioniENasceChiusa)
{
    BancaSupportoProva::imposta(QStringLiteral("Host"), QStringLiteral("primo.example"));
    const ConnessioneSupporto primo(ParametriSupporto::dalleImpostazioni());
    EXPECT_EQ(primo.parametri().host, QStringLiteral("primo.example"));
    EXPECT_FALSE(primo.connessa());

    BancaSupportoProva::imposta(QStringLiteral("Host"), QStringLiteral("secondo.example"));
    const ConnessioneSupporto secondo(ParametriSupporto::dalleImpostazioni());
    EXPECT_EQ(secondo.parametri().host, QStringLiteral("secondo.example"));
    EXPECT_FALSE(secondo.connessa());
}

class DbSupporto : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        // A fatal failure inside crea() returns from crea() alone. The wrapper makes SetUp stop as
        // well, and googletest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(pg.crea());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, with the client's connection dropped first so that it does not
        // outlive what pg removes.
        m_connessione.reset();
        pg.elimina();
        CartellaDatiProva::TearDown();
    }
    // A connection of the test's own, made from the settings and connected.
    ConnessioneSupporto* connetti()
    {
        // The fixture owns the connection. A second call destroys the previous one, so a pointer
        // from an earlier call must not be used after it.
        m_connessione = std::make_unique<ConnessioneSupporto>(ParametriSupporto::dalleImpostazioni());
        ConnessioneSupporto* c = m_connessione.get();
        // ASSERT macros need a function returning void, so a failed connection is recorded here
        // and the test still goes on with the unconnected object.
        EXPECT_TRUE(c->Connect()) << c->ErrorMessage().toStdString();
        return c;
    }
    NuovoTicket ticket(const QString& seriale, const QString& testo, const QDateTime& quando)
    {
        // The first three texts are constants because a test compares them with the stored row;
        // the serial is the key that later confines each read to its installation.
        return NuovoTicket { QStringLiteral("Brivon"), QStringLiteral("2022.12.1b139"), quando,
            QStringLiteral("Linux - 6.1"), seriale, testo };
    }

    BancaSupportoProva pg;
    std::unique_ptr<ConnessioneSupporto> m_connessione;
    const QString A = QStringLiteral("chiave-A");
    const QString B = QStringLiteral("chiave-B");
};

TEST_F(DbSupporto, TicketDiUnInstallazioneSoloPerLaSuaChiave)
{
    ConnessioneSupporto* c = connetti();
    // Half an hour before midnight, so that a change of time zone would show as a different day:
    // one hour behind UTC, 23:30 on the 9th is already 00:30 on the 10th in UTC.
    const QDateTime ieri(QDate(2024, 3, 9), QTime(23, 30));
    const QDateTime oggi(QDate(2024, 3, 10), QTime(8, 15));
    // Comes back unchanged only if it travels as a value. Spliced into the statement, its quotes
    // would end the literal and the rest would be read as SQL.
    const QString strano = QStringLiteral("L'F24 dice: 100% _errore_ '); DROP TABLE assistenza; --");
    const qint64 vecchio = c->apriTicket(ticket(A, QStringLiteral("primo"), ieri));
    const qint64 nuovo = c->apriTicket(ticket(A, strano, oggi));
    const qint64 altrui = c->apriTicket(ticket(B, QStringLiteral("di B"), oggi));

    const QList<TicketSupporto> elenco = c->elencoTicket(A);
    ASSERT_EQ(elenco.size(), 2);
    EXPECT_EQ(elenco[0].id, nuovo); // newest first
    EXPECT_EQ(elenco[0].richiesta, strano);
    EXPECT_EQ(elenco[0].data, QStringLiteral("2024-03-10"));
    EXPECT_EQ(elenco[1].id, vecchio);
    EXPECT_EQ(elenco[1].data, QStringLiteral("2024-03-09")); // the local time is stored as given
    EXPECT_FALSE(elenco[0].chiuso);
    EXPECT_TRUE(c->elencoTicket(QStringLiteral("nessuna")).isEmpty());

    EXPECT_EQ(c->richiestaTicket(nuovo, A), std::optional<QString>(strano));
    EXPECT_EQ(c->richiestaTicket(altrui, A), std::nullopt);
    // No value means that the ticket is not this installation's, which a caller must keep apart
    // from false, a ticket of its own that is still open.
    EXPECT_EQ(c->ticketChiuso(altrui, A), std::nullopt);
    // In PostgreSQL || gives NULL as soon as one operand is NULL, so this single comparison also
    // fails if any of the three columns was left unfilled.
    EXPECT_EQ(
        pg.valore(QStringLiteral("SELECT software || '|' || versione || '|' || osversion FROM assistenza WHERE id = ?"),
              { nuovo })
            .toString(),
        QStringLiteral("Brivon|2022.12.1b139|Linux - 6.1"));

    pg.sql(QStringLiteral("UPDATE assistenza SET ticketchiuso = true WHERE id = ?"), { vecchio });
    EXPECT_EQ(c->ticketChiuso(vecchio, A), std::optional<bool>(true));
    EXPECT_EQ(c->ticketChiuso(nuovo, A), std::optional<bool>(false));
    c->Close();
}

TEST_F(DbSupporto, MessaggiRisposteELetturaSoloSuiTicketPropri)
{
    ConnessioneSupporto* c = connetti();
    const qint64 mio = c->apriTicket(ticket(A, QStringLiteral("aiuto"), QDateTime::currentDateTime()));
    const qint64 altrui = c->apriTicket(ticket(B, QStringLiteral("altro"), QDateTime::currentDateTime()));

    EXPECT_TRUE(c->rispondiTicket(mio, A, QStringLiteral("ecco i dettagli")));
    EXPECT_FALSE(c->rispondiTicket(altrui, A, QStringLiteral("intruso")));
    // The false result alone would not show that nothing was stored, so the rows are counted on
    // the server.
    EXPECT_EQ(
        pg.valore(QStringLiteral("SELECT count(*) FROM assistenza_text WHERE idticket = ?"), { altrui }).toInt(), 0);

    pg.sql(QStringLiteral("INSERT INTO assistenza_text (idticket, testoadm) VALUES (?, 'risposta')"), { mio });
    pg.sql(QStringLiteral("INSERT INTO assistenza_text (idticket, testoadm) VALUES (?, 'per B')"), { altrui });
    // This finds exactly one row because the refused reply above stored none for this ticket.
    const qint64 rispostaB
        = pg.valore(QStringLiteral("SELECT id FROM assistenza_text WHERE idticket = ?"), { altrui }).toLongLong();

    QList<MessaggioTicket> m = c->messaggiTicket(mio, A);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].testocli, QStringLiteral("ecco i dettagli"));
    EXPECT_TRUE(m[0].testoadm.isEmpty());
    EXPECT_EQ(m[1].testoadm, QStringLiteral("risposta"));
    // The insert does not name this column, so an answer is unread from the moment it is stored.
    EXPECT_TRUE(m[1].nuovo);
    EXPECT_TRUE(c->messaggiTicket(altrui, A).isEmpty());

    // only an answer of the maker is marked, and only on one's own ticket
    EXPECT_FALSE(c->segnaMessaggioLetto(m[0].id, A));
    // Each of the refusals breaks one condition: the first message was written by the client, this
    // answer belongs to B's ticket, and the next call uses the wrong key for A's answer.
    EXPECT_FALSE(c->segnaMessaggioLetto(rispostaB, A));
    EXPECT_FALSE(c->segnaMessaggioLetto(m[1].id, B));
    EXPECT_TRUE(c->segnaMessaggioLetto(m[1].id, A));
    m = c->messaggiTicket(mio, A);
    EXPECT_TRUE(m[0].nuovo);
    EXPECT_FALSE(m[1].nuovo);
    EXPECT_TRUE(pg.valore(QStringLiteral("SELECT nuovo FROM assistenza_text WHERE id = ?"), { rispostaB }).toBool());
}

TEST_F(DbSupporto, UnaSelezioneFallitaDaIlTestoDelServer)
{
    ConnessioneSupporto* c = connetti();
    pg.sql(QStringLiteral("DROP TABLE assistenza_text"));
    try {
        // No ticket with this id is needed: without the table the server refuses the whole
        // statement before it looks for rows.
        c->messaggiTicket(1, A);
        FAIL() << "nessun errore";
    } catch (const ErroreSupporto& e) {
        EXPECT_TRUE(e.testo().contains(QStringLiteral("assistenza_text"))) << e.testo().toStdString();
        EXPECT_EQ(c->ErrorMessage(), e.testo());
        EXPECT_FALSE(e.persa()); // the server answered: it refused
    }
    // the connection is still usable after a refusal
    EXPECT_TRUE(c->elencoTicket(A).isEmpty());
}

TEST_F(DbSupporto, UnRisultatoSiLiberaAncheSeLaCopiaDelleRigheSInterrompe)
{
    SpiaLibpqProva spia;
    ASSERT_TRUE(spia.pronta());
    ConnessioneSupporto* c = connetti();
    ASSERT_TRUE(spia.caricata());
    // A row is needed for the fault to strike, as an empty result has no value to read.
    c->apriTicket(ticket(A, QStringLiteral("una riga da copiare"), QDateTime::currentDateTime()));
    // Starts from zero, so that a result left over from the insert cannot be mistaken for one left
    // by the interrupted read.
    ASSERT_EQ(spia.risultatiVivi(), 0);
    spia.guasto(1); // the first value read runs out of memory
    EXPECT_THROW(c->elencoTicket(A), std::bad_alloc);
    EXPECT_EQ(spia.risultatiVivi(), 0);
    // Done here and not left to TearDown because spia is local to the test: by then it would be
    // gone and the count could not be read.
    m_connessione.reset();
    EXPECT_EQ(spia.risultatiVivi(), 0);
}

TEST_F(DbSupporto, UnIstruzioneGrandeEsceMentreIlServerScrive)
{
    // The server sends while the statement is still going out, and reads no
    // more of it until what it sent has been read.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_PG_PROXY_CONTROLLO"))
        << "Proxy di PostgreSQL non avviato: scripts/test-services.sh start";
    // Asks the proxy for a port of its own; its mode is set before the client connects, so the
    // connection meets it from the start.
    const QString porta = BancaSupportoProva::comandoProxy("nuovo");
    ASSERT_GT(porta.toInt(), 0);
    ASSERT_EQ(BancaSupportoProva::comandoProxy("modo " + porta.toLatin1() + " satura"), QStringLiteral("ok"));
    BancaSupportoProva::imposta(QStringLiteral("Porta"), porta);
    BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), 30);
    ConnessioneSupporto* c = connetti();
    // far more than the sockets between client and server hold
    const QString nome(16 * 1024 * 1024, QLatin1Char('x'));
    try {
        // A client that only wrote would wait for the server to read while the server waited for
        // the client to do so, until the time limit. An empty answer, as no product has this name,
        // shows that the statement went out whole.
        EXPECT_EQ(c->ultimaVersione(nome), std::nullopt);
    } catch (const ErroreSupporto& e) {
        FAIL() << e.testo().toStdString();
    }
    // A second statement on the same connection shows that nothing of the large exchange was left
    // unread.
    EXPECT_EQ(c->elencoTicket(A).size(), 0);
}

TEST_F(DbSupporto, IlServerSiTrovaAnchePerNome)
{
    struct Caso {
        QString host;
        bool connessa;
    };
    // Names under .invalid are reserved and never resolve, so the last row fails at the lookup
    // without depending on the network.
    const Caso casi[] = {
        { QStringLiteral("localhost"), true }, // looked up by the client itself
        { QStringLiteral("127.0.0.1"), true },
        { QStringLiteral("nessun-server.invalid"), false },
    };
    for (const Caso& c : casi) {
        BancaSupportoProva::imposta(QStringLiteral("Host"), c.host);
        ConnessioneSupporto db(ParametriSupporto::dalleImpostazioni());
        EXPECT_EQ(db.Connect(), c.connessa) << c.host.toStdString() << ": " << db.ErrorMessage().toStdString();
        if (c.connessa) {
            EXPECT_TRUE(db.elencoTicket(A).isEmpty()) << c.host.toStdString();
        }
    }
}

TEST_F(DbSupporto, PasswordErrataNonConnetteENonCompareNelTesto)
{
    const QString segreta = QStringLiteral("Segretissima-123");
    BancaSupportoProva::imposta(QStringLiteral("Password"), segreta);
    ConnessioneSupporto c(ParametriSupporto::dalleImpostazioni());
    EXPECT_FALSE(c.Connect());
    EXPECT_FALSE(c.connessa());
    EXPECT_FALSE(c.ErrorMessage().isEmpty());
    EXPECT_FALSE(c.ErrorMessage().contains(segreta));
    // Without a connection the list must throw; an empty list would look like an installation that
    // has no tickets.
    EXPECT_THROW(c.elencoTicket(A), DbError);
}

} // namespace
