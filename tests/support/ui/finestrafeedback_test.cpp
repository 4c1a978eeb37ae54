// The ticket windows against a real support database: the history of this
// installation, reading and marking, a new request, an answer, and what the
// user sees when the server fails or stays silent.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>
#include <QHeaderView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "app/Impostazioni.h"
#include "support/TestiSupporto.h"
#include "app/ui/FinestraMessaggio.h"
#include "common/Fixture.h"
#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "navigation/ui/TimerVersione.h"
#include "support/ControlloVersione.h"
#include "support/BancaSupportoProva.h"
#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"
#include "support/LavoratoreSupporto.h"
#include "support/LibPq.h"
#include "support/AvvioInvioMail.h"
#include "support/NotificaMail.h"
#include "support/ui/FinestraFeedback.h"
#include "support/ui/FinestraNuovoFeedback.h"
#include "support/ui/FinestraRispondiFeedback.h"

namespace
{

// Drives the ticket windows through their buttons and public members and compares what they show
// with rows of a real PostgreSQL database. The remote work runs while the event loop turns, so a
// step that starts it is followed by a wait, mostly attendi() for the history and invia() for a
// text window. Boxes are recorded in seam->messaggi and notifications in the InvioMailGlob queue,
// where the tests count them. ServerFermo repeats the work through a proxy that can stall, slow
// down or cut the connection. Two tests at the end need no database.
class TicketProva : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        // The queue is static and would carry messages from one test to the next, while the tests
        // compare its exact size; it is emptied here and again in TearDown.
        InvioMailGlob::azzera();
        ASSERT_NO_FATAL_FAILURE(pg.crea());
        // Tickets written under this key are the ones the history must list; the tests use other
        // keys for tickets it must not show.
        chiave = Impostazioni::chiaveInstallazione();
        // These two addresses come back as sender and addressee of the queued mail in the new
        // request test.
        Impostazioni::imposta(QStringLiteral("Mail/Mittente"), QStringLiteral("brivon@dravonte.it"));
        Impostazioni::imposta(QStringLiteral("Mail/Destinatario"), QStringLiteral("assistenza@dravonte.it"));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Two passes are needed: the first delivers ordinary events, the second the deferred
        // deletes, which the first leaves in the queue at this loop level. Only then is the
        // database dropped, with the windows gone.
        QCoreApplication::sendPostedEvents(); // what closing posted
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InvioMailGlob::azzera();
        pg.elimina();
        CartellaDatiProva::TearDown();
    }
    // Writes a ticket straight into the database and returns its id. The date is given as text and
    // cast by the server, so a test can fix the order of its tickets whatever the order of the
    // calls.
    qint64 ticket(const QString& seriale, const QString& quando, const QString& testo, bool chiuso = false)
    {
        return pg.valore(QStringLiteral("INSERT INTO assistenza (seriale, datarichiesta, richiestainiziale, "
                                        "ticketchiuso) VALUES (?, CAST(? AS timestamp), ?, ?) RETURNING id"),
                     { seriale, quando, testo, chiuso })
            .toLongLong();
    }
    // Writes one message and returns its id. The filled side decides the sender shown in the list:
    // a text in cli is listed as "Cliente", one in adm as the support's answer. The side not given
    // is passed as a null QString and replaced before it is bound.
    qint64 messaggio(qint64 idticket, const QString& cli, const QString& adm, bool nuovo = true)
    {
        return pg.valore(QStringLiteral("INSERT INTO assistenza_text (idticket, testocli, testoadm, nuovo) "
                                        "VALUES (?, ?, ?, ?) RETURNING id"),
                     { idticket, cli.isNull() ? QStringLiteral("") : cli, adm.isNull() ? QStringLiteral("") : adm,
                         nuovo })
            .toLongLong();
    }
    // Opens the history as the navigation does and waits for every remote step.
    FinestraFeedback* apri()
    {
        // Apertura() only starts the reading, so the window is visible before it has data;
        // attendi() makes the returned window ready to be checked.
        FinestraFeedback* f = FinestraFeedback::istanza();
        f->show();
        f->Apertura(false, QString());
        attendi(f);
        return f;
    }
    // Until the window's last remote step has ended and its outcome is shown
    // (or the window has gone).
    static void attendi(FinestraFeedback* f)
    {
        // Loops because the end of one step can start the next: opening reads the list, then the
        // newest ticket, then marks its last answer as read. The QPointer ends the loop when the
        // window closes and is deleted on the way, and the assertion accepts that case too.
        const QPointer<FinestraFeedback> p(f);
        while (p && p->occupata()) {
            // Created while the window is still busy, with no event handled between the check and
            // the wait, so the signal of this step cannot slip by unseen.
            QSignalSpy fine(p.data(), &FinestraFeedback::inattiva);
            ASSERT_TRUE(fine.wait(30000) || !p) << "la finestra resta occupata";
        }
    }
    // Types the text, presses Send and returns when the attempt has ended. The signal comes for a
    // failed sending as well, so the callers check the outcome themselves.
    static void invia(FinestraTestoFeedback* w, const QString& testo)
    {
        QSignalSpy fine(w, &FinestraTestoFeedback::invioConcluso);
        w->RichiestaIniziale->setPlainText(testo);
        QTest::mouseClick(w->BevelButton1, Qt::LeftButton);
        ASSERT_TRUE(fine.wait(30000));
    }
    // Reads one column from top to bottom, so a single comparison covers the contents, the order
    // and the number of rows.
    static QStringList colonna(QTreeWidget* l, int c)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(c);
        return r;
    }
    // A row counts as bold only when both visible columns are; one bold cell alone gives false.
    static QList<bool> grassetti(QTreeWidget* l)
    {
        QList<bool> r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << (l->topLevelItem(i)->font(0).bold() && l->topLevelItem(i)->font(1).bold());
        return r;
    }

    // Reaches the database on its own way: it still answers when a test has pointed the client's
    // settings at a stalled proxy port.
    BancaSupportoProva pg;
    QString chiave;
};

// Follows one history from opening to a change of ticket. The rows are written in a different
// order from the one expected on screen, so the order must come from the reading.
TEST_F(TicketProva, StoricoDellaChiaveLettoESegnato)
{
    const qint64 vecchio = ticket(chiave, QStringLiteral("2023-01-05 10:00:00"), QStringLiteral("vecchia"), true);
    const qint64 nuovo = ticket(chiave, QStringLiteral("2023-03-09 23:59:00"), QStringLiteral("nuova\nrichiesta"));
    // Newer than both of this installation's tickets: without the filter on the key it would be
    // the first row and the one selected.
    ticket(QStringLiteral("altra-chiave"), QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("di altri"));
    // Three messages on the newer ticket: one of the customer still new, an answer already read,
    // and an answer not read yet. Only the last may change on the server.
    const qint64 m1 = messaggio(nuovo, QStringLiteral("domanda"), QString(), true);
    const qint64 m2 = messaggio(nuovo, QString(), QStringLiteral("prima risposta"), false);
    const qint64 m3 = messaggio(nuovo, QString(), QStringLiteral("risposta non letta"), true);
    messaggio(vecchio, QStringLiteral("x"), QString());

    // This one call runs the whole chain: list, newest ticket, its messages and the marking of the
    // last answer.
    FinestraFeedback* f = apri();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Your request history"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Your request history"));
    EXPECT_EQ(f->ListaRichieste->headerItem()->text(0), QStringLiteral("Date"));
    EXPECT_EQ(f->ListaRichieste->headerItem()->text(1), QStringLiteral("Request"));
    EXPECT_EQ(f->Listarisposte->headerItem()->text(0), QStringLiteral("Sender"));
    EXPECT_EQ(f->BottoneNuovaRichiesta->text(), QStringLiteral("New request"));
    EXPECT_EQ(f->BottoneNuovaRisposta->text(), QStringLiteral("New answer"));
    // Column 2 holds the id of the row's ticket, which the code needs and the user does not see.
    EXPECT_TRUE(f->ListaRichieste->isColumnHidden(2));

    // this installation's tickets only, newest first, dates only, open ones bold
    EXPECT_EQ(colonna(f->ListaRichieste, 0), (QStringList { QStringLiteral("2023-03-09"), QStringLiteral("2023-01-05") }));
    EXPECT_EQ(colonna(f->ListaRichieste, 1), (QStringList { QStringLiteral("nuova\nrichiesta"), QStringLiteral("vecchia") }));
    EXPECT_EQ(colonna(f->ListaRichieste, 2), (QStringList { QString::number(nuovo), QString::number(vecchio) }));
    // True is the open ticket, false the closed one.
    EXPECT_EQ(grassetti(f->ListaRichieste), (QList<bool> { true, false }));

    // the newest is read, its messages in the order written, the last one shown and marked read
    EXPECT_EQ(f->IdTicketSelezionato, QString::number(nuovo));
    EXPECT_EQ(f->RichiestaIniziale->toPlainText(), QStringLiteral("nuova\nrichiesta"));
    EXPECT_EQ(colonna(f->Listarisposte, 0),
        (QStringList { QStringLiteral("Cliente"), QStringLiteral("Dravonte"), QStringLiteral("Dravonte") }));
    EXPECT_EQ(colonna(f->Listarisposte, 2), (QStringList { QString::number(m1), QString::number(m2), QString::number(m3) }));
    // Bold shows the state as it was read: the third row is still bold although the server has it
    // marked as read by now.
    EXPECT_EQ(grassetti(f->Listarisposte), (QList<bool> { true, false, true }));
    EXPECT_EQ(f->IdRispostaSelezionats, QString::number(m3));
    EXPECT_EQ(f->TestoRisposta->toPlainText(), QStringLiteral("risposta non letta"));
    EXPECT_TRUE(f->BottoneNuovaRisposta->isEnabled());
    // Read through pg, so this is the state stored on the server and not what the window believes.
    EXPECT_FALSE(pg.valore(QStringLiteral("SELECT nuovo FROM assistenza_text WHERE id = ?"), { m3 }).toBool());
    // a customer message is never marked
    f->Listarisposte->setCurrentItem(f->Listarisposte->topLevelItem(0));
    // Returns at once if the selection started no remote step.
    attendi(f);
    EXPECT_TRUE(pg.valore(QStringLiteral("SELECT nuovo FROM assistenza_text WHERE id = ?"), { m1 }).toBool());
    EXPECT_EQ(f->TestoRisposta->toPlainText(), QStringLiteral("domanda"));
    // Opening, marking and selecting have raised no box up to here.
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // another ticket selected: read anew from the server
    f->ListaRichieste->setCurrentItem(f->ListaRichieste->topLevelItem(1));
    attendi(f);
    EXPECT_EQ(f->RichiestaIniziale->toPlainText(), QStringLiteral("vecchia"));
    // Exactly one row: the three messages of the other ticket were cleared and not added to.
    EXPECT_EQ(colonna(f->Listarisposte, 1), QStringList { QStringLiteral("x") });
}

// Puts another installation's ids into the windows by hand, as the lists would never offer them,
// and checks that reading, marking and answering all refuse them.
TEST_F(TicketProva, LeDiAltreInstallazioniNonSiLeggonoNeSiSegnano)
{
    const qint64 mio = ticket(chiave, QStringLiteral("2023-01-01 08:00:00"), QStringLiteral("mio"));
    const qint64 altrui = ticket(QStringLiteral("altra"), QStringLiteral("2023-01-02 08:00:00"), QStringLiteral("altrui"));
    const qint64 rispostaAltrui = messaggio(altrui, QString(), QStringLiteral("segreto"), true);
    FinestraFeedback* f = apri();
    // Two tickets exist, but the newer one has a different key, so the list must have one row and
    // the selection must fall on the older.
    ASSERT_EQ(f->ListaRichieste->topLevelItemCount(), 1);
    EXPECT_EQ(f->IdTicketSelezionato, QString::number(mio));

    // ids that do not belong to this key read nothing and mark nothing
    f->IdTicketSelezionato = QString::number(altrui);
    // LetturaTicket() works on the id in the public field, whatever the list has selected. A
    // ticket of another key gives an empty text and no messages.
    f->LetturaTicket();
    attendi(f);
    EXPECT_TRUE(f->RichiestaIniziale->toPlainText().isEmpty());
    EXPECT_EQ(f->Listarisposte->topLevelItemCount(), 0);
    f->IdRispostaSelezionats = QString::number(rispostaAltrui);
    f->AggiornaLettoTicket();
    attendi(f);
    // Still new: the update matched no row.
    EXPECT_TRUE(pg.valore(QStringLiteral("SELECT nuovo FROM assistenza_text WHERE id = ?"), { rispostaAltrui }).toBool());

    // nor can they be answered
    FinestraRispondiFeedback* r = FinestraRispondiFeedback::istanza();
    // The answer window takes its ticket from this field alone, so the refusal has to come from
    // the sending.
    r->IdTicket = QString::number(altrui);
    invia(r, QStringLiteral("intruso"));
    // The one row is the answer written above by the test itself.
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT count(*) FROM assistenza_text WHERE idticket = ?"), { altrui }).toInt(), 1);
    EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
    EXPECT_EQ(FinestraRispondiFeedback::aperta(), r);
    // The only box is that of the refused answer; the reading and the marking of unknown ids pass
    // in silence.
    EXPECT_EQ(seam->messaggi.size(), 1);
}

// Rows are listed newest first, so row 0 is the open ticket of February and row 1 the closed one
// of January.
TEST_F(TicketProva, NuovaRispostaSoloSuTicketAperti)
{
    const qint64 chiuso = ticket(chiave, QStringLiteral("2023-01-01 08:00:00"), QStringLiteral("chiuso"), true);
    const qint64 aperto = ticket(chiave, QStringLiteral("2023-02-01 08:00:00"), QStringLiteral("aperto"));
    FinestraFeedback* f = apri();
    ASSERT_EQ(f->ListaRichieste->topLevelItemCount(), 2);

    f->ListaRichieste->setCurrentItem(f->ListaRichieste->topLevelItem(1));
    attendi(f);
    ASSERT_EQ(f->IdTicketSelezionato, QString::number(chiuso));
    // The click starts a remote step, as the state of the ticket is read from the server at that
    // moment and not taken from the list; hence the wait before the checks.
    QTest::mouseClick(f->BottoneNuovaRisposta, Qt::LeftButton);
    attendi(f);
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Closed ticket. No other answer is allowed!") });
    // aperta() gives null when there is no such window, while istanza() would create one and hide
    // the mistake.
    EXPECT_EQ(FinestraRispondiFeedback::aperta(), nullptr);

    f->ListaRichieste->setCurrentItem(f->ListaRichieste->topLevelItem(0));
    attendi(f);
    QTest::mouseClick(f->BottoneNuovaRisposta, Qt::LeftButton);
    attendi(f);
    FinestraRispondiFeedback* r = FinestraRispondiFeedback::aperta();
    ASSERT_NE(r, nullptr);
    // The id is handed over by the history; the answer is stored under it.
    EXPECT_EQ(r->IdTicket, QString::number(aperto));
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Inserimento nuova richiesta"));
    EXPECT_EQ(r->Label2->text(), QStringLiteral("New answer"));

    // an empty answer only beeps
    QTest::mouseClick(r->BevelButton1, Qt::LeftButton);
    EXPECT_EQ(seam->beeps, 1);
    EXPECT_EQ(FinestraRispondiFeedback::aperta(), r);

    // the answer is stored as typed, the conversation reloaded, one mail queued
    invia(r, QStringLiteral("  grazie\n"));
    // The spaces in front and the line break at the end must survive: the check for an empty text
    // may not trim what is stored.
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT testocli FROM assistenza_text WHERE idticket = ?"), { aperto }).toString(),
        QStringLiteral("  grazie\n"));
    // Sending makes the history read the conversation again, which is a remote step of its own.
    attendi(f);
    EXPECT_EQ(colonna(f->Listarisposte, 1), QStringList { QStringLiteral("  grazie\n") });
    const QList<MessaggioEmail> coda = InvioMailGlob::CodaMessaggi();
    ASSERT_EQ(coda.size(), 1);
    EXPECT_EQ(coda[0].oggetto, QStringLiteral("Inserita nuova risposta a ticket da ") + NotificaMail::nomeEseguibile());
    // The window closes after a successful sending, but the object goes only with its deferred
    // delete; before that aperta() could still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraRispondiFeedback::aperta(), nullptr);
}

// Sends one request and follows it to the three places it must reach: the table, the mail queue
// and the reloaded history.
TEST_F(TicketProva, NuovaRichiestaMemorizzataEAnnunciata)
{
    FinestraFeedback* f = apri();
    QTest::mouseClick(f->BottoneNuovaRichiesta, Qt::LeftButton);
    FinestraNuovoFeedback* n = FinestraNuovoFeedback::aperta();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->windowTitle(), QStringLiteral("New request"));
    EXPECT_EQ(n->BevelButton1->text(), QStringLiteral("Send"));
    EXPECT_EQ(n->BevelButton2->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(n->Label1->text().split(QLatin1Char('\n')).size(), 7);
    EXPECT_TRUE(n->Label1->text().startsWith(QStringLiteral("Instuctions:\n")));

    // The line break, the quotes and the semicolon come back unchanged only if the text reaches
    // the server as a value and is not read as part of the statement.
    const QString testo = QStringLiteral("Il programma si chiude\nquando stampo. 'virgolette' ; DROP");
    invia(n, testo);
    // With exactly one row in the table, the queries below need no condition to find it.
    ASSERT_EQ(pg.valore(QStringLiteral("SELECT count(*) FROM assistenza")).toInt(), 1);
    // The row keeps the full version with its suffix b139, while the mail body further down ends
    // in 2022.12.1 without it.
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT versione FROM assistenza")).toString(), QStringLiteral("2022.12.1b139"));
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT seriale FROM assistenza")).toString(), chiave);
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT richiestainiziale FROM assistenza")).toString(), testo);
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT software FROM assistenza")).toString(), NotificaMail::nomeEseguibile());
    // The name of the system differs from machine to machine, so only the separator between its
    // parts is checked.
    EXPECT_TRUE(pg.valore(QStringLiteral("SELECT osversion FROM assistenza")).toString().contains(QStringLiteral(" - ")));

    const QList<MessaggioEmail> coda = InvioMailGlob::CodaMessaggi();
    ASSERT_EQ(coda.size(), 1);
    const QString oggetto = QStringLiteral("Inserito nuovo ticket da ") + NotificaMail::nomeEseguibile();
    EXPECT_EQ(coda[0].oggetto, oggetto);
    EXPECT_EQ(coda[0].corpo, oggetto + QStringLiteral(" 2022.12.1"));
    EXPECT_EQ(coda[0].destinatario, QStringLiteral("assistenza@dravonte.it"));
    EXPECT_EQ(coda[0].mittente, QStringLiteral("brivon@dravonte.it"));
    EXPECT_EQ(coda[0].intestazioni, (QList<QPair<QString, QString>> { { QStringLiteral("X-Mailer"), QStringLiteral("Corvale") } }));
    // The success notice is a window of its own and is not recorded in seam->messaggi.
    ASSERT_NE(FinestraMessaggio::aperta(), nullptr);
    EXPECT_EQ(FinestraMessaggio::aperta()->Messaggio()->text(), QStringLiteral("Richiesta inviata correttamente"));
    // The history reloads after the sending, so the new request is listed without reopening the
    // window.
    attendi(f);
    EXPECT_EQ(colonna(f->ListaRichieste, 1), QStringList { testo });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraNuovoFeedback::aperta(), nullptr);
}

// Lets the server refuse the inserts of both windows and checks that the user loses neither the
// text nor the chance to try again.
TEST_F(TicketProva, InserimentoFallitoMostraIlTestoENonAccoda)
{
    // Written before the triggers exist; afterwards this insert would be refused too.
    const qint64 aperto = ticket(chiave, QStringLiteral("2023-02-01 08:00:00"), QStringLiteral("aperto"));
    pg.sql(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                          "'inserimento rifiutato dal server'; END $$ LANGUAGE plpgsql"));
    pg.sql(QStringLiteral("CREATE TRIGGER r1 BEFORE INSERT ON assistenza FOR EACH ROW EXECUTE FUNCTION rifiuta()"));
    pg.sql(QStringLiteral("CREATE TRIGGER r2 BEFORE INSERT ON assistenza_text FOR EACH ROW EXECUTE FUNCTION rifiuta()"));

    // What differs between the two windows: how to open one, how to look it up without creating
    // it, and the sentence its failure must begin with.
    struct Caso {
        const char* finestra;
        std::function<FinestraTestoFeedback*()> apri;
        std::function<QWidget*()> aperta;
        QString frase;
    };
    const Caso casi[] = {
        { "nuova richiesta", [] { return FinestraNuovoFeedback::istanza(); },
            [] { return static_cast<QWidget*>(FinestraNuovoFeedback::aperta()); },
            TestiSupporto::invioRichiesta() + QLatin1Char(' ') },
        { "risposta",
            [aperto] {
                FinestraRispondiFeedback* r = FinestraRispondiFeedback::istanza();
                r->IdTicket = QString::number(aperto);
                return r;
            },
            [] { return static_cast<QWidget*>(FinestraRispondiFeedback::aperta()); },
            TestiSupporto::invioRisposta() + QLatin1Char(' ') },
    };
    for (const Caso& c : casi) {
        // The recorder is shared by both rounds, and the check below expects exactly one box.
        seam->messaggi.clear();
        FinestraTestoFeedback* w = c.apri();
        w->show();
        invia(w, QStringLiteral("testo da non perdere"));
        ASSERT_EQ(seam->messaggi.size(), 1) << c.finestra;
        // what failed first, then the server's own words
        EXPECT_TRUE(seam->messaggi.front().startsWith(c.frase)) << seam->messaggi.front().toStdString();
        EXPECT_TRUE(seam->messaggi.front().contains(QStringLiteral("inserimento rifiutato dal server"))) << c.finestra;
        EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty()) << c.finestra;
        // Carries out a deletion the window may have asked for; without this a window closed by
        // mistake could still look open in the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The same object must still be there, not a new window with an empty text.
        EXPECT_EQ(c.aperta(), w) << c.finestra;
        EXPECT_EQ(w->RichiestaIniziale->toPlainText(), QStringLiteral("testo da non perdere")) << c.finestra;
        EXPECT_TRUE(w->BevelButton1->isEnabled()) << c.finestra;
        w->close();
    }
    // No row at all: the refused answer left nothing behind.
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT count(*) FROM assistenza_text")).toInt(), 0);
}

// Breaks one remote step at a time with a change of the database, triggers that step and checks
// the single box it gives. Tables and columns are renamed so that the server's message carries a
// name to look for.
TEST_F(TicketProva, UnaLetturaFallitaDiceCheCosaNonERiuscitoPoiIlTestoDelServer)
{
    const qint64 id = ticket(chiave, QStringLiteral("2023-02-01 08:00:00"), QStringLiteral("aperto"));
    const qint64 risposta = messaggio(id, QString(), QStringLiteral("risposta"), true);
    // Only the function is created here. The trigger that calls it belongs to the "segna letto"
    // case, as it would disturb the others.
    pg.sql(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                          "'aggiornamento rifiutato dal server'; END $$ LANGUAGE plpgsql"));

    struct Caso {
        const char* cosa;
        // When true the damage is done first and opening the window is itself the step under test;
        // otherwise the window opens on a sound database.
        bool primaDiAprire; // the history cannot even be listed
        QString rompi;
        // Undoes rompi, because all cases share the same database.
        QString ripara;
        // Null for the "elenco" case, where the loop never calls it.
        std::function<void(FinestraFeedback*)> azione;
        QString frase;
        // A piece of the server's own message: the missing table or column, or the text raised by
        // the trigger.
        QString delServer;
    };
    const Caso casi[] = {
        { "elenco", true, QStringLiteral("ALTER TABLE assistenza RENAME TO assistenza_guasta"),
            QStringLiteral("ALTER TABLE assistenza_guasta RENAME TO assistenza"), nullptr,
            TestiSupporto::letturaRichieste(), QStringLiteral("assistenza") },
        { "messaggi", false, QStringLiteral("ALTER TABLE assistenza_text RENAME TO assistenza_text_guasta"),
            QStringLiteral("ALTER TABLE assistenza_text_guasta RENAME TO assistenza_text"),
            [](FinestraFeedback* f) { f->LetturaTicket(); }, TestiSupporto::letturaRichiesta(),
            QStringLiteral("assistenza_text") },
        { "segna letto", false,
            QStringLiteral("CREATE TRIGGER r1 BEFORE UPDATE ON assistenza_text FOR EACH ROW EXECUTE FUNCTION rifiuta()"),
            QStringLiteral("DROP TRIGGER r1 ON assistenza_text"),
            [risposta](FinestraFeedback* f) {
                // Opening the history has already marked this answer as read. The row trigger
                // fires only for a row the update matches, so the expected failure also shows that
                // a second marking still reaches the row.
                f->IdRispostaSelezionats = QString::number(risposta);
                f->AggiornaLettoTicket();
            },
            TestiSupporto::segnaLetto(), QStringLiteral("aggiornamento rifiutato dal server") },
        { "nuova risposta", false, QStringLiteral("ALTER TABLE assistenza RENAME COLUMN ticketchiuso TO chiuso_guasto"),
            QStringLiteral("ALTER TABLE assistenza RENAME COLUMN chiuso_guasto TO ticketchiuso"),
            [](FinestraFeedback* f) { QTest::mouseClick(f->BottoneNuovaRisposta, Qt::LeftButton); },
            TestiSupporto::letturaRichiesta(), QStringLiteral("ticketchiuso") },
    };
    for (const Caso& c : casi) {
        // Windows left by the case before must be gone, so that istanza() starts from a fresh one.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FinestraFeedback* f = c.primaDiAprire ? nullptr : apri();
        // Cleared after the sound opening and before the damage, so what is recorded from here on
        // belongs to the broken step.
        seam->messaggi.clear();
        pg.sql(c.rompi);
        if (f)
            c.azione(f);
        else
            f = apri();
        attendi(f);
        // One box and no more: a failed step must not go on to others that fail in turn. The
        // recorded texts are printed to show which came in addition.
        ASSERT_EQ(seam->messaggi.size(), 1) << c.cosa << ": " << seam->messaggi.join(QLatin1Char('|')).toStdString();
        const QString m = seam->messaggi.front();
        // The space after the sentence is part of the check, as it separates it from the server's
        // words.
        EXPECT_TRUE(m.startsWith(c.frase + QLatin1Char(' '))) << c.cosa << ": " << m.toStdString();
        EXPECT_TRUE(m.contains(c.delServer)) << c.cosa << ": " << m.toStdString();
        // Must come at the end of the round, since the next one opens its window on a working
        // database.
        pg.sql(c.ripara);
    }
}

// Starts from the menu of the main window, as a user would, with a server that takes the
// connection and then says nothing. The client can only give up at its own deadline.
TEST_F(TicketProva, ServerMutoLaFinestraSiApreSubitoEPoiLoDice)
{
    QTcpServer muto; // accepts connections and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    BancaSupportoProva::imposta(QStringLiteral("Porta"), QString::number(muto.serverPort()));

    FinestraPrincipale* principale = FinestraPrincipale::istanza();
    // The version check uses the support database too and would meet the same silent server.
    principale->TimerVersione1->stop();
    FGSourceListItem voce;
    // The Tag chooses the page the menu opens.
    voce.Tag = qint64(FinestraPrincipale::Assistenza);
    // the event loop runs while the server is silent: an event posted right
    // after the click is handled before the outcome arrives
    bool primaDellEsito = false;
    // Posted before the menu call but handled only once the loop runs. If the menu call blocked
    // until the outcome, the box would already be recorded by then and the flag would stay false.
    QTimer::singleShot(0, principale, [&] { primaDellEsito = seam->messaggi.isEmpty() && FinestraFeedback::aperta(); });
    principale->MenuPrincipale_SelectedItem(&voce);
    QPointer<FinestraFeedback> f = FinestraFeedback::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    // The call has returned with the window shown and its job still running.
    EXPECT_TRUE(f->occupata());
    EXPECT_TRUE(seam->messaggi.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(seam->messaggi.size(), 1, 30000);
    EXPECT_TRUE(primaDellEsito);
    // One line only: nothing was sent, so there is no warning about a stored request.
    EXPECT_EQ(seam->messaggi.front(), QStringLiteral("Unable to connect. Check your internet connection and retry!"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull()); // the history closes
    // A global that outlives the test: set only around the close of the main window and put back
    // after it.
    ForzaQuit = true;
    principale->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForzaQuit = false;
}

// Goes through the history, the version check and both text windows in three phases of one run:
// library loaded, library missing, library back.
TEST_F(TicketProva, SenzaLaLibreriaDelDatabaseLeFinestreDiconoPercheEIlRestoFunziona)
{
    const qint64 aperto = ticket(chiave, QStringLiteral("2023-02-01 08:00:00"), QStringLiteral("aperto"));
    // Newer than the running version, so a check that worked would have something to report; the
    // silence expected below then comes from the missing library.
    pg.sql(QStringLiteral("INSERT INTO prodotti (nomesw, versione) VALUES (?, '2099.1.1')"),
        { ControlloVersione::nomeApplicazione() });
    // The usual connection message, then the reason on a second line.
    const QString nonDisponibile = QStringLiteral("Unable to connect. Check your internet connection and retry!\n"
                                                  "The support database library is not available.");
    FinestraPrincipale* principale = FinestraPrincipale::istanza();
    principale->TimerVersione1->stop();
    principale->TimerInvioMail->stop();
    FGSourceListItem voce;
    voce.Tag = qint64(FinestraPrincipale::Assistenza);

    // The support client has loaded libpq already (and so has this process).
    principale->MenuPrincipale_SelectedItem(&voce);
    QPointer<FinestraFeedback> f = FinestraFeedback::aperta();
    ASSERT_NE(f, nullptr);
    attendi(f);
    // The client has worked once in this process, so the failures that follow come from the
    // changed name and not from a faulty setup.
    ASSERT_EQ(f->ListaRichieste->topLevelItemCount(), 1);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // From here the library cannot be loaded.
    struct Libreria {
        // The constructor puts in a name that no library has and the destructor takes it away, so
        // an assertion that leaves the test early cannot pass the missing library on to later
        // tests.
        Libreria() { LibPq::impostaNomeDiProva("libpq-assente-per-prova.so.5"); }
        ~Libreria() { LibPq::impostaNomeDiProva({}); }
    };
    // The optional lets the test end this phase half-way with reset(). The object is built in
    // place: made from a temporary, it would see the temporary's destructor put the real name back
    // at once.
    std::optional<Libreria> assente(std::in_place);

    // the version check says nothing
    QSignalSpy controllo(principale->TimerVersione1, &TimerVersione::concluso);
    principale->TimerVersione1->Event_Action();
    ASSERT_TRUE(controllo.wait(30000));
    // Neither a box nor a question: a check in the background fails without disturbing the user.
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(seam->domande.isEmpty());

    // the history says why it cannot connect, and closes
    principale->MenuPrincipale_SelectedItem(&voce);
    f = FinestraFeedback::aperta();
    ASSERT_NE(f, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(seam->messaggi.size(), 1, 30000);
    EXPECT_EQ(seam->messaggi.front(), nonDisponibile);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The history has nothing to show without a connection and goes away, unlike the text windows
    // below, which hold what the user typed.
    EXPECT_TRUE(f.isNull());

    // a request and an answer: the same box, the window open with its text,
    // nothing stored, no notification queued
    const std::function<FinestraTestoFeedback*()> finestre[] = {
        [] { return FinestraNuovoFeedback::istanza(); },
        [aperto] {
            FinestraRispondiFeedback* r = FinestraRispondiFeedback::istanza();
            r->IdTicket = QString::number(aperto);
            return r;
        },
    };
    for (const auto& apriFinestra : finestre) {
        seam->messaggi.clear();
        QPointer<FinestraTestoFeedback> w = apriFinestra();
        w->show();
        invia(w, QStringLiteral("testo da non perdere"));
        // The whole list is compared: one box, and no line about a request that may have been
        // stored, since nothing left the client.
        EXPECT_EQ(seam->messaggi, QStringList { nonDisponibile });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The deferred deletes have just run, so a window that had closed itself would be null
        // here.
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(w->RichiestaIniziale->toPlainText(), QStringLiteral("testo da non perdere"));
        EXPECT_TRUE(w->BevelButton1->isEnabled());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The one ticket is the row written at the start of the test.
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT count(*) FROM assistenza")).toInt(), 1);
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT count(*) FROM assistenza_text")).toInt(), 0);
    EXPECT_TRUE(InvioMailGlob::CodaMessaggi().isEmpty());
    EXPECT_EQ(FinestraPrincipale::aperta(), principale);

    // with the library back the support works again in the same run
    assente.reset();
    // The reset has just restored the real name, and the next job must load the library again
    // although the last attempts failed.
    seam->messaggi.clear();
    principale->MenuPrincipale_SelectedItem(&voce);
    f = FinestraFeedback::aperta();
    ASSERT_NE(f, nullptr);
    attendi(f);
    EXPECT_EQ(f->ListaRichieste->topLevelItemCount(), 1);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    ForzaQuit = true;
    principale->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForzaQuit = false;
}

// Puts a proxy between the client and the database. The proxy takes text commands: "nuovo" opens a
// listener and answers with its port, the others change the behaviour of the port they name. Only
// the client's settings point there, so pg still sees the true state of the server while the
// client is stuck.
class ServerFermo : public TicketProva
{
protected:
    void SetUp() override
    {
        TicketProva::SetUp();
        // A fatal failure in the parent's SetUp returns only from that function and has to be
        // checked here.
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRIVON_TEST_PG_PROXY_CONTROLLO"))
            << "Proxy di PostgreSQL non avviato: scripts/test-services.sh start";
        porta = BancaSupportoProva::comandoProxy("nuovo");
        // The answer is text; one that is not a number converts to 0 and stops the test here.
        ASSERT_GT(porta.toInt(), 0);
        BancaSupportoProva::imposta(QStringLiteral("Porta"), porta);
        BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), Istruzione);
    }
    void ferma() { ASSERT_EQ(BancaSupportoProva::comandoProxy("blocca " + porta.toLatin1()), QStringLiteral("ok")); }
    // A new listener of the proxy behaving as `m` says, for what follows.
    void modo(const QByteArray& m)
    {
        // A fresh listener for each behaviour, so that nothing set on the port before carries
        // over.
        porta = BancaSupportoProva::comandoProxy("nuovo");
        ASSERT_GT(porta.toInt(), 0);
        BancaSupportoProva::imposta(QStringLiteral("Porta"), porta);
        ASSERT_EQ(BancaSupportoProva::comandoProxy("modo " + porta.toLatin1() + " " + m), QStringLiteral("ok"));
    }
    void rallenta(int ms)
    {
        ASSERT_EQ(BancaSupportoProva::comandoProxy("ritarda " + porta.toLatin1() + " " + QByteArray::number(ms)), QStringLiteral("ok"));
    }
    // Kept short because the tests wait for it to pass: Scadenza is 2 * 1000 ms plus the client's
    // margin.
    static constexpr int Istruzione = 2; // seconds, on the server
    // the client's own limit of one statement
    static constexpr int Scadenza = Istruzione * 1000 + ParametriSupporto::MargineIstruzioneMs;
    // The listener now in use; ferma() and rallenta() act on this one.
    QString porta;
};

TEST_F(ServerFermo, LElencoFinisceColSuoMessaggioEntroLaScadenza)
{
    ticket(chiave, QStringLiteral("2023-01-01 10:00:00"), QStringLiteral("vecchia"));
    // Stopped before the window opens, so its very first job is the one that hangs.
    ferma();
    FinestraPrincipale* principale = FinestraPrincipale::istanza();
    principale->TimerVersione1->stop();
    principale->TimerInvioMail->stop();
    FGSourceListItem voce;
    voce.Tag = qint64(FinestraPrincipale::Assistenza);
    principale->MenuPrincipale_SelectedItem(&voce);
    QPointer<FinestraFeedback> f = FinestraFeedback::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->occupata());
    // The deadline decides when the box comes; the 30 seconds on top only allow for a slow
    // machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seam->messaggi.isEmpty(); }, Scadenza + 30000));
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Unable to connect. Check your internet connection and retry!") });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull()); // the history closes, as when the server cannot be reached
    // what the stalled job does later is dropped
    ASSERT_TRUE(QTest::qWaitFor([] { return LavoratoreSupporto::attivi() == 0; }, Scadenza + 30000));
    // A job that ended late may have posted its outcome; it is delivered now, and the count must
    // stay at one.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seam->messaggi.size(), 1);
    ForzaQuit = true;
    principale->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForzaQuit = false;
}

// Starts a job in each of the three windows and closes them all while the server holds the
// answers. Closing must not wait for the jobs, and their late outcomes must reach nobody.
TEST_F(ServerFermo, OgniFinestraSiChiudeSubito)
{
    const qint64 aperto = ticket(chiave, QStringLiteral("2023-01-01 10:00:00"), QStringLiteral("aperto"));
    // Opened while the proxy still passes everything on, as the list must be filled before the
    // server stops.
    QPointer<FinestraFeedback> f = apri();
    ASSERT_EQ(f->ListaRichieste->topLevelItemCount(), 1);
    ferma();
    // every window with a job held by the server
    f->ImpostazioneIniziale();
    QPointer<FinestraNuovoFeedback> n = FinestraNuovoFeedback::istanza();
    n->show();
    n->RichiestaIniziale->setPlainText(QStringLiteral("nuova"));
    QTest::mouseClick(n->BevelButton1, Qt::LeftButton);
    QPointer<FinestraRispondiFeedback> r = FinestraRispondiFeedback::istanza();
    r->IdTicket = QString::number(aperto);
    r->show();
    r->RichiestaIniziale->setPlainText(QStringLiteral("risposta"));
    QTest::mouseClick(r->BevelButton1, Qt::LeftButton);
    // no event handled since the jobs started: none can have ended for the windows
    ASSERT_TRUE(f->occupata());
    ASSERT_TRUE(n->inInvio());
    ASSERT_TRUE(r->inInvio());

    // Cancel has to stay usable during a sending, or the user would be stuck until the deadline.
    EXPECT_TRUE(n->BevelButton2->isEnabled());
    QTest::mouseClick(n->BevelButton2, Qt::LeftButton); // "Cancel"
    // close() returns false when a window refuses to close, so true means the running job did not
    // hold it back.
    EXPECT_TRUE(r->close());
    EXPECT_TRUE(f->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(n.isNull());
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(f.isNull());
    // once the dropped jobs have ended (at their deadline), nothing of them shows up
    ASSERT_TRUE(QTest::qWaitFor([] { return LavoratoreSupporto::attivi() == 0; }, Scadenza + 30000));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

// Tries both text windows with four ways of losing the connection, eight runs in all. What matters
// is how far the insert got: before it was sent the failure is certain, afterwards the client
// cannot know whether the server stored it.
TEST_F(ServerFermo, UnInvioSenzaConfermaDiceCheLaRichiestaPotrebbeEssereRegistrata)
{
    const qint64 aperto = ticket(chiave, QStringLiteral("2023-01-01 10:00:00"), QStringLiteral("aperto"));
    // Both lines in the same language (English: no translation installed).
    const QString nonConnesso = QStringLiteral("Unable to connect. Check your internet connection and retry!");
    const QString forse = nonConnesso + QLatin1Char('\n')
        + QStringLiteral("The request may have been stored: check the list before sending it again.");
    struct Finestra {
        const char* nome;
        std::function<FinestraTestoFeedback*()> apri;
        // The table that receives the text of this window, used to count its rows before and
        // after.
        QString tabella;
    };
    const Finestra finestre[] = {
        { "nuova richiesta", [] { return FinestraNuovoFeedback::istanza(); }, QStringLiteral("assistenza") },
        { "risposta",
            [aperto] {
                FinestraRispondiFeedback* r = FinestraRispondiFeedback::istanza();
                r->IdTicket = QString::number(aperto);
                return r;
            },
            QStringLiteral("assistenza_text") },
    };
    struct Caso {
        QByteArray modo;
        // The truth on the server, read through pg. It differs from inviata in the "dopo-login"
        // case: the client has sent the insert, but the proxy keeps it.
        bool memorizzata; // the server stored it
        bool inviata; // the client sent it: it may be stored
        QString messaggio;
    };
    const Caso casi[] = {
        // never sent: the login did not end
        { "prima-login", false, false, nonConnesso },
        // sent, and held on the way: the client cannot tell it from the next ones
        { "dopo-login", false, true, forse },
        // the insert reached the server; the connection dropped before its answer
        { "cade-dopo-insert", true, true, forse },
        // the insert reached the server; its answer stopped half-way
        { "in-istruzione", true, true, forse },
    };
    for (const Finestra& w : finestre) {
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(w.nome) + " " + c.modo.toStdString());
            ASSERT_NO_FATAL_FAILURE(modo(c.modo));
            // Queue and recorder are emptied for each run, as both are compared as a whole.
            InvioMailGlob::azzera();
            seam->messaggi.clear();
            // Runs of the same window add to the same table, so the check looks at the difference
            // and not at a fixed number.
            const int prima = pg.valore(QStringLiteral("SELECT count(*) FROM ") + w.tabella).toInt();
            QPointer<FinestraTestoFeedback> f = w.apri();
            f->show();
            invia(f, QStringLiteral("testo in sospeso"));
            EXPECT_EQ(seam->messaggi, QStringList { c.messaggio });
            // the window keeps the text, ready to be sent again once checked
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(f.isNull());
            EXPECT_EQ(f->RichiestaIniziale->toPlainText(), QStringLiteral("testo in sospeso"));
            EXPECT_TRUE(f->BevelButton1->isEnabled());
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    // Polled because the server may finish the insert after the client has given
                    // up: with 1 row before, a stored answer must bring the count to 2, a lost one
                    // leaves it at 1.
                    return pg.valore(QStringLiteral("SELECT count(*) FROM ") + w.tabella).toInt()
                        == prima + (c.memorizzata ? 1 : 0);
                },
                10000));
            // a request that may be stored is announced; one never sent is not
            EXPECT_EQ(InvioMailGlob::CodaMessaggi().size(), c.inviata ? 1 : 0);
            // Closed and deleted so that the next run types into a new window.
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Closes the window with its request on the way and checks that the row and its notification still
// come to be. The second part sends that notification through a test SMTP server.
TEST_F(ServerFermo, LaNotificaDiUnaRichiestaMemorizzataPartiAncheAFinestraChiusa)
{
    // a slow server: the user closes the window before the request is stored
    BancaSupportoProva::imposta(QStringLiteral("TimeoutIstruzione"), 20);
    // Slow enough for the window to close first; the statement limit was raised to 20 seconds
    // above so that the delay does not end the job.
    rallenta(150);
    QPointer<FinestraNuovoFeedback> n = FinestraNuovoFeedback::istanza();
    n->show();
    n->RichiestaIniziale->setPlainText(QStringLiteral("richiesta lenta"));
    QTest::mouseClick(n->BevelButton1, Qt::LeftButton);
    // Follows the Send click with no event handled in between, so the window cannot have learned
    // the outcome yet.
    QTest::mouseClick(n->BevelButton2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(n.isNull());
    // stored, and its notification queued by the job itself
    ASSERT_TRUE(QTest::qWaitFor([] { return InvioMailGlob::CodaMessaggi().size() == 1; }, 20000));
    // Stopped only now that the notification is in the queue, which shows that nothing more is
    // needed from the database to send it.
    ferma(); // and then the server stops answering
    EXPECT_EQ(pg.valore(QStringLiteral("SELECT richiestainiziale FROM assistenza")).toString(),
        QStringLiteral("richiesta lenta"));
    EXPECT_EQ(InvioMailGlob::CodaMessaggi().front().oggetto,
        QStringLiteral("Inserito nuovo ticket da ") + NotificaMail::nomeEseguibile());
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // the mail goes out all the same (the test waits for it here)
    if (qEnvironmentVariableIsEmpty("BRIVON_TEST_SMTP_PORT"))
        GTEST_SKIP() << "Server SMTP di prova non avviato";
    // A new addressee for each run gives the mail a folder of its own, so messages from earlier
    // runs cannot be counted.
    const QString dest = QStringLiteral("fermo-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral("@prova.invalid");
    Impostazioni::imposta(QStringLiteral("Mail/Server"), qEnvironmentVariable("BRIVON_TEST_SMTP_HOST"));
    Impostazioni::imposta(QStringLiteral("Mail/Utente"), qEnvironmentVariable("BRIVON_TEST_SMTP_USER"));
    Impostazioni::imposta(QStringLiteral("Mail/Password"), qEnvironmentVariable("BRIVON_TEST_SMTP_PASSWORD"));
    Impostazioni::imposta(QStringLiteral("Mail/FileCA"), qEnvironmentVariable("BRIVON_TEST_SMTP_CA"));
    InvioMailS::portaPerProve(qEnvironmentVariableIntValue("BRIVON_TEST_SMTP_PORT"));
    QList<MessaggioEmail> coda = InvioMailGlob::CodaMessaggi();
    // The list was copied just before. The queue is emptied and the message put back with the new
    // addressee, or the original would go out as well.
    InvioMailGlob::azzera();
    coda[0].destinatario = dest;
    InvioMailGlob::accoda(coda[0]);
    InvioMailGlob::impostaInviatore(&InvioMailS::invia);
    AvvioInvioMail lavoratore;
    // True means the sending has started; it runs beside the test, which then waits for its end.
    ASSERT_TRUE(lavoratore.avviaSeLibero());
    ASSERT_TRUE(lavoratore.attendiFinePerProve(20000));
    const QDir posta(qEnvironmentVariable("BRIVON_TEST_SMTP_DIR") + QStringLiteral("/posta/") + dest);
    // Exactly one message file, and the folder is polled in case the server writes it a little
    // later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return posta.entryList({ QStringLiteral("*.eml") }, QDir::Files).size() == 1; }, 5000));
    // Zero takes the test port away again; the setting is static and would reach later tests.
    InvioMailS::portaPerProve(0);
}

TEST(NumeroTicket, InizioDelTesto)
{
    // The number is read from the start of the text: spaces in front are skipped, a sign is kept,
    // and the first character that does not fit ends it, so "17.9" gives 17 and " 8x" gives 8.
    // Text with no number gives 0.
    const std::pair<const char*, qint64> casi[] = { { "42", 42 }, { "", 0 }, { "abc", 0 }, { "17.9", 17 },
        { " 8x", 8 }, { "-3", -3 } };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(FinestraRispondiFeedback::numeroTicket(QString::fromLatin1(testo)), atteso) << testo;
}

} // namespace

namespace
{

// Uses a window made on the spot and never loaded, as the widths must not depend on the rows.
TEST(ListeTicket, LeColonneHannoLaLoroParteDellaLarghezzaGiaAllApertura)
{
    // As the window opens, never resized by the user: the date a fifth of
    // the ticket list, the sender a tenth of the message list.
    FinestraFeedback f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Without this the columns could still have the widths they had before the layout.
    QCoreApplication::sendPostedEvents(); // the layout the showing posted
    const struct {
        QTreeWidget* lista;
        int parti;
    } casi[] = { { f.ListaRichieste, 5 }, { f.Listarisposte, 10 } };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.parti);
        // A viewport 500 pixels wide expects about 100 for the date and 50 for the sender. The 3
        // pixels of tolerance cover rounding.
        EXPECT_NEAR(c.lista->header()->sectionSize(0), c.lista->viewport()->width() / c.parti, 3);
    }
}

} // namespace
