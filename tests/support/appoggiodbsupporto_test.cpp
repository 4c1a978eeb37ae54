// The support database client: its settings, the ticket statements (each
// confined to the installation's own tickets) and failed logins.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "app/DbError.h"
#include "common/Fixture.h"
#include "support/AppoggioDbSupporto.h"
#include "support/BancaSupportoProva.h"

namespace
{

class ImpostazioniSupporto : public CartellaDatiProva
{
};

TEST_F(ImpostazioniSupporto, ValoriPredefinitiEOpzioni)
{
    const ParametriSupporto p = ParametriSupporto::dalleImpostazioni();
    EXPECT_EQ(p.porta, 5432);
    EXPECT_EQ(p.timeoutSecondi, 5);
    EXPECT_EQ(p.sslmode, QStringLiteral("verify-full"));
    EXPECT_EQ(p.opzioniConnessione(),
        QStringLiteral("connect_timeout=5;sslmode=verify-full;sslrootcert='/etc/ssl/certs/ca-certificates.crt';"
                       "options='-c statement_timeout=10000'"));
}

TEST_F(ImpostazioniSupporto, OpzioniDaValoriScritti)
{
    struct Caso {
        QString sslmode, fileCA, timeout;
        QString atteso;
    };
    const Caso casi[] = {
        { QStringLiteral("disable"), QString(), QStringLiteral("7"),
            QStringLiteral("connect_timeout=7;sslmode=disable;options='-c statement_timeout=10000'") },
        // an unknown mode never weakens the check
        { QStringLiteral("qualsiasi"), QString(), QStringLiteral("5"),
            QStringLiteral("connect_timeout=5;sslmode=verify-full;options='-c statement_timeout=10000'") },
        // 0 would wait for ever, 1 is below what the client accepts
        { QStringLiteral("VERIFY-CA"), QString(), QStringLiteral("0"),
            QStringLiteral("connect_timeout=5;sslmode=verify-ca;options='-c statement_timeout=10000'") },
        { QStringLiteral("require"), QString(), QStringLiteral("abc"),
            QStringLiteral("connect_timeout=5;sslmode=require;options='-c statement_timeout=10000'") },
        // blanks and quotes stay inside the path
        { QStringLiteral("verify-full"), QStringLiteral("/tmp/la mia CA/d'x.pem"), QStringLiteral("3"),
            QStringLiteral("connect_timeout=3;sslmode=verify-full;sslrootcert='/tmp/la mia CA/d\\'x.pem';options='-c statement_timeout=10000'") },
        // a ';' would split the option: the path is not passed at all
        { QStringLiteral("verify-full"), QStringLiteral("/tmp/a;sslmode=disable"), QStringLiteral("5"),
            QStringLiteral("connect_timeout=5;sslmode=verify-full;options='-c statement_timeout=10000'") },
    };
    for (const Caso& c : casi) {
        BancaSupportoProva::imposta(QStringLiteral("SslMode"), c.sslmode);
        BancaSupportoProva::imposta(QStringLiteral("FileCA"), c.fileCA);
        BancaSupportoProva::imposta(QStringLiteral("TimeoutConnessione"), c.timeout);
        EXPECT_EQ(ParametriSupporto::dalleImpostazioni().opzioniConnessione(), c.atteso) << c.fileCA.toStdString();
    }
}

TEST_F(ImpostazioniSupporto, OgniPreparazioneLeggeDiNuovoLeImpostazioniESostituisceLaConnessione)
{
    BancaSupportoProva::imposta(QStringLiteral("Host"), QStringLiteral("primo.example"));
    AppoggioDbSupporto::ConnessioneDbSupporto();
    ConnessioneSupporto* primo = AppoggioDbSupporto::SupportDb();
    ASSERT_NE(primo, nullptr);
    EXPECT_EQ(primo->db().hostName(), QStringLiteral("primo.example"));
    EXPECT_FALSE(primo->connessa());

    BancaSupportoProva::imposta(QStringLiteral("Host"), QStringLiteral("secondo.example"));
    AppoggioDbSupporto::ConnessioneDbSupporto();
    EXPECT_EQ(AppoggioDbSupporto::SupportDb()->db().hostName(), QStringLiteral("secondo.example"));
    AppoggioDbSupporto::rilascia();
    EXPECT_EQ(AppoggioDbSupporto::SupportDb(), nullptr);
}

class DbSupporto : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        ASSERT_NO_FATAL_FAILURE(pg.crea());
    }
    void TearDown() override
    {
        pg.elimina();
        CartellaDatiProva::TearDown();
    }
    ConnessioneSupporto* connetti()
    {
        AppoggioDbSupporto::ConnessioneDbSupporto();
        ConnessioneSupporto* c = AppoggioDbSupporto::SupportDb();
        EXPECT_TRUE(c->Connect()) << c->ErrorMessage().toStdString();
        return c;
    }
    NuovoTicket ticket(const QString& seriale, const QString& testo, const QDateTime& quando)
    {
        return NuovoTicket { QStringLiteral("Brivon"), QStringLiteral("2022.12.1b139"), quando,
            QStringLiteral("Linux - 6.1"), seriale, testo };
    }

    BancaSupportoProva pg;
    const QString A = QStringLiteral("chiave-A");
    const QString B = QStringLiteral("chiave-B");
};

TEST_F(DbSupporto, TicketDiUnInstallazioneSoloPerLaSuaChiave)
{
    ConnessioneSupporto* c = connetti();
    const QDateTime ieri(QDate(2024, 3, 9), QTime(23, 30));
    const QDateTime oggi(QDate(2024, 3, 10), QTime(8, 15));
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
    EXPECT_EQ(c->ticketChiuso(altrui, A), std::nullopt);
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
    EXPECT_EQ(
        pg.valore(QStringLiteral("SELECT count(*) FROM assistenza_text WHERE idticket = ?"), { altrui }).toInt(), 0);

    pg.sql(QStringLiteral("INSERT INTO assistenza_text (idticket, testoadm) VALUES (?, 'risposta')"), { mio });
    pg.sql(QStringLiteral("INSERT INTO assistenza_text (idticket, testoadm) VALUES (?, 'per B')"), { altrui });
    const qint64 rispostaB
        = pg.valore(QStringLiteral("SELECT id FROM assistenza_text WHERE idticket = ?"), { altrui }).toLongLong();

    QList<MessaggioTicket> m = c->messaggiTicket(mio, A);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].testocli, QStringLiteral("ecco i dettagli"));
    EXPECT_TRUE(m[0].testoadm.isEmpty());
    EXPECT_EQ(m[1].testoadm, QStringLiteral("risposta"));
    EXPECT_TRUE(m[1].nuovo);
    EXPECT_TRUE(c->messaggiTicket(altrui, A).isEmpty());

    // only an answer of the maker is marked, and only on one's own ticket
    EXPECT_FALSE(c->segnaMessaggioLetto(m[0].id, A));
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
        c->messaggiTicket(1, A);
        FAIL() << "nessun errore";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.testo().contains(QStringLiteral("assistenza_text"))) << e.testo().toStdString();
        EXPECT_EQ(c->ErrorMessage(), e.testo());
    }
}

TEST_F(DbSupporto, PasswordErrataNonConnetteENonCompareNelTesto)
{
    const QString segreta = QStringLiteral("Segretissima-123");
    BancaSupportoProva::imposta(QStringLiteral("Password"), segreta);
    AppoggioDbSupporto::ConnessioneDbSupporto();
    ConnessioneSupporto* c = AppoggioDbSupporto::SupportDb();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(c->Connect());
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(c->ErrorMessage().isEmpty());
    EXPECT_FALSE(c->ErrorMessage().contains(segreta));
    EXPECT_THROW(c->elencoTicket(A), DbError);
}

} // namespace
