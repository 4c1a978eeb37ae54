// The version check against `prodotti` on a real server, and its behaviour
// when the server is down, silent or refuses the login.
#include <QTcpServer>
#include <gtest/gtest.h>

#include "common/Fixture.h"
#include "support/BancaSupportoProva.h"
#include "support/ControlloVersione.h"

namespace
{

using ControlloVersione::Esito;

// Runs the version check against a real server and compares the outcome it reports. controlla()
// takes just a name and the running version and finds the server through the settings, so each
// test steers it by changing rows or settings before the call. The outcomes fall into three
// groups: an answer from `prodotti`, a statement that failed, reported with the server's text, and
// no connection, reported with no text at all. The test of download addresses at the end needs no
// server.
class ControlloVersioneProva : public CartellaDatiProva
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
    void prodotto(
        const QString& nome, const QString& versione, const QString& download = QStringLiteral("https://x.it/d"))
    {
        // The two address columns get different values, so a check that read the wrong one would
        // show up when the address is compared.
        pg.sql(QStringLiteral("INSERT INTO prodotti (nomesw, versione, download, downloadwin) VALUES (?, ?, ?, 'win')"),
            { nome, versione, download });
    }
    BancaSupportoProva pg;
};

TEST_F(ControlloVersioneProva, ConfrontoConLaVersioneDelServer)
{
    struct Caso {
        const char* nome;
        QString riga; // version on the server; null: no row
        QString corrente; // running version
        Esito atteso;
    };
    // The comparison asks whether the versions are equal, ignoring case, and not which is newer:
    // 2022.12.1B matches 2022.12.1b, while 2021.3.0 and even an empty version count as new.
    const Caso casi[] = {
        { "Brivon", QStringLiteral("2023.1.0"), QStringLiteral("2022.12.1"), Esito::NuovaVersione },
        { "Brivon", QStringLiteral("2022.12.1"), QStringLiteral("2022.12.1"), Esito::Aggiornata },
        // any difference counts, the lower one too
        { "Brivon", QStringLiteral("2021.3.0"), QStringLiteral("2022.12.1"), Esito::NuovaVersione },
        { "Brivon", QStringLiteral("2022.12.1B"), QStringLiteral("2022.12.1b"), Esito::Aggiornata },
        { "Brivon", QStringLiteral(""), QStringLiteral("2022.12.1"), Esito::NuovaVersione },
        { "Bri'von", QStringLiteral("2023.1.0"), QStringLiteral("2022.12.1"), Esito::NuovaVersione },
        { "Brivon", QString(), QStringLiteral("2022.12.1"), Esito::NonTrovata },
    };
    for (const Caso& c : casi) {
        const QString nome = QString::fromUtf8(c.nome);
        pg.sql(QStringLiteral("DELETE FROM prodotti"));
        // A row for another product stays in the table throughout. Were the name not part of the
        // search, the last case would find 9.9 and not end as NonTrovata.
        prodotto(QStringLiteral("Altro"), QStringLiteral("9.9"));
        // Null and empty differ here: the case with "" stores a row with an empty version, the one
        // with QString() stores none.
        if (!c.riga.isNull())
            prodotto(nome, c.riga);
        const ControlloVersione::Risultato r = ControlloVersione::controlla(nome, c.corrente);
        EXPECT_EQ(r.esito, c.atteso) << c.nome << " " << c.riga.toStdString();
        if (c.atteso == Esito::NuovaVersione) {
            EXPECT_EQ(r.remota.versione, c.riga);
            EXPECT_EQ(r.remota.download, QStringLiteral("https://x.it/d"));
        }
    }
}

TEST_F(ControlloVersioneProva, TabellaMancanteDaIlTestoDelServer)
{
    pg.sql(QStringLiteral("DROP TABLE prodotti"));
    const ControlloVersione::Risultato r = ControlloVersione::controlla(QStringLiteral("Brivon"), QStringLiteral("1"));
    // The login succeeded and the statement failed, so the outcome differs from a missing
    // connection and carries a text.
    EXPECT_EQ(r.esito, Esito::ErroreLettura);
    EXPECT_TRUE(r.errore.contains(QStringLiteral("prodotti"))) << r.errore.toStdString();
}

TEST_F(ControlloVersioneProva, ServerIrraggiungibileNonMostraNulla)
{
    // Far newer than the running "1", so if any case below did reach the table, the outcome would
    // be NuovaVersione and the test would fail.
    prodotto(QStringLiteral("Brivon"), QStringLiteral("2099.1.1"));
    // The system completes the TCP connection by itself, so the client gets past connecting and
    // waits for a login answer until its connection limit ends the wait.
    QTcpServer muto; // accepts connections and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    QTcpServer chiuso;
    ASSERT_TRUE(chiuso.listen(QHostAddress::LocalHost));
    // Read before close(), because a closed QTcpServer reports port 0. Listening first is what
    // gets a port that was free.
    const QString portaChiusa = QString::number(chiuso.serverPort());
    chiuso.close(); // nothing listens there any more

    struct Caso {
        const char* cosa;
        QString chiave, valore;
    };
    const Caso casi[] = {
        { "password errata", QStringLiteral("Password"), QStringLiteral("sbagliata") },
        { "server fermo", QStringLiteral("Porta"), portaChiusa },
        { "server muto", QStringLiteral("Porta"), QString::number(muto.serverPort()) },
        { "database inesistente", QStringLiteral("Database"), QStringLiteral("non_esiste") },
    };
    for (const Caso& c : casi) {
        // Each case spoils one setting, so the previous one must be repaired first or two faults
        // would add up.
        pg.impostaServer(); // back to the working server
        BancaSupportoProva::imposta(c.chiave, c.valore);
        const ControlloVersione::Risultato r
            = ControlloVersione::controlla(QStringLiteral("Brivon"), QStringLiteral("1"));
        // A refused login and an unknown database are answered by the server, yet count as no
        // connection, just like a port where nobody listens.
        EXPECT_EQ(r.esito, Esito::NessunaConnessione) << c.cosa;
        EXPECT_TRUE(r.errore.isEmpty()) << c.cosa;
    }
}

TEST_F(ControlloVersioneProva, TabellaBloccataFinisceColLimiteDelServer)
{
    prodotto(QStringLiteral("Brivon"), QStringLiteral("2099.1.1"));
    BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), 1);
    // another session holds the table until the end of its transaction
    pg.sql(QStringLiteral("BEGIN"));
    // This mode conflicts with all the others, including the one a plain SELECT takes, so the
    // check has to wait. LOCK TABLE needs the open transaction, which is what keeps the lock.
    pg.sql(QStringLiteral("LOCK TABLE prodotti IN ACCESS EXCLUSIVE MODE"));
    const ControlloVersione::Risultato r = ControlloVersione::controlla(QStringLiteral("Brivon"), QStringLiteral("1"));
    // Comes before the checks so that the lock is released whatever they find, and the teardown
    // does not meet a locked table.
    pg.sql(QStringLiteral("ROLLBACK"));
    // the server's own timeout comes first, with its text, before the
    // client gives up on the statement
    EXPECT_EQ(r.esito, Esito::ErroreLettura);
    EXPECT_TRUE(r.errore.contains(QStringLiteral("statement timeout"))) << r.errore.toStdString();
}

TEST(IndirizzoScaricabile, SoloWeb)
{
    struct Caso {
        const char* url;
        bool ok;
    };
    const Caso casi[] = {
        { "https://www.dravonte.it/brivon.dmg", true },
        { "http://dravonte.it", true },
        { "HTTPS://DRAVONTE.IT/x", true },
        { "", false },
        { "file:///etc/passwd", false },
        { "mailto:info@dravonte.it", false },
        { "javascript:alert(1)", false },
        { "ftp://dravonte.it/x", false },
        { "https://", false },
        { "/Applications/Brivon.app", false },
    };
    // StrictMode keeps QUrl from repairing a malformed address before it is judged.
    for (const Caso& c : casi)
        EXPECT_EQ(ControlloVersione::indirizzoScaricabile(QUrl(QString::fromUtf8(c.url), QUrl::StrictMode)), c.ok)
            << c.url;
}

} // namespace
