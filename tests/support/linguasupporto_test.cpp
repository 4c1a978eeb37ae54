// The support texts: Italian on an Italian system, the English defaults
// byte for byte (typos included) on any other; the warning that follows the
// connection message, and the sentences of what failed before the server's
// own words, in the same language.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "app/TestiErrore.h"
#include "support/ControlloVersione.h"
#include "support/LinguaSupporto.h"
#include "support/TestiSupporto.h"

namespace
{

// Loads the support translations for five locales in turn and compares the text functions in a
// table with the literal of the language each locale must give. The functions take no locale: they
// answer in the language that the last caricaTraduzioni() left in the process, so that call comes
// first in each round. After the table, the same round checks the shape of the tabbed and
// multi-line texts and two sentences put together from several parts. The loaded language outlives
// the test, so the C locale is loaded at the end.
struct Testo {
    QString (*f)(const QString&);
    const char* inglese;
    const char* italiano;
};

// An entry added here is checked in all five locales with nothing else to change. The functions
// are held as plain pointers, and a default argument is not part of a pointer's type, which is why
// the loop passes an empty QString by hand while the direct calls further down pass nothing.
const Testo testi[] = {
    { &LinguaSupporto::f_ImpossibileConnettere, "Unable to connect. Check your internet connection and retry!",
        "Impossibile connettersi. Controlla la connessione a internet e riprova!" },
    { &LinguaSupporto::f_LibreriaNonDisponibile, "The support database library is not available.",
        "La libreria del database di assistenza non è disponibile." },
    { &LinguaSupporto::f_TitoloStorico, "Your request history", "Lo storico delle tue richieste" },
    { &LinguaSupporto::f_TitoloTabellaStorico, "Date\tRequest", "Data\tRichiesta" },
    { &LinguaSupporto::f_TitoloRichiestaIniziale, "Your request", "La tua richiesta" },
    { &LinguaSupporto::f_TitoloRisposte, "Answers", "Risposte" },
    { &LinguaSupporto::f_TitoloTabellaRisposte, "Sender\tText", "Mittente\tTesto" },
    { &LinguaSupporto::f_TitoloRisposta, "Answer", "Risposta" },
    { &LinguaSupporto::f_PulsanteNuovaRichiesta, "New request", "Nuova richiesta" },
    { &LinguaSupporto::f_PulsanteNuovaRisposta, "New answer", "Nuova risposta" },
    { &LinguaSupporto::f_MessaggioTicketChiuso, "Closed ticket. No other answer is allowed!",
        "Ticket chiuso. Non è consentita nessun'altra risposta!" },
    { &LinguaSupporto::f_PulsanteAnnulla, "Cancel", "Annulla" },
    { &LinguaSupporto::f_PulsanteInvio, "Send", "Invia" },
    { &LinguaSupporto::f_Istruzioni,
        "Instuctions:\n"
        "we pray you to submit questions, bugs, new features requests only for the application you are running.\n"
        "If your request is a bug segnalation, please tell us all the details about what you are doing before you see "
        "the problem (button pressed, form shown...). This can help us to find and solve the problem quickly.\n"
        "To check our answers, please reopen the support window.\n"
        "You need an open internet connection.\n"
        "\n"
        "Thanks. Dravonte",
        "Istruzioni:\n"
        "vi preghiamo di inviare domande, segnalazioni di errori e richieste di nuove funzioni solo per il programma "
        "che state usando.\n"
        "Se la richiesta è la segnalazione di un errore, descriveteci nei dettagli cosa stavate facendo prima di vedere "
        "il problema (pulsante premuto, finestra mostrata...). Questo ci aiuta a trovare e risolvere il problema "
        "rapidamente.\n"
        "Per leggere le nostre risposte, riaprite la finestra dell'assistenza.\n"
        "Serve una connessione a internet attiva.\n"
        "\n"
        "Grazie. Dravonte" },
    // what failed, said before the server's own words
    { &TestiSupporto::letturaRichieste, "Could not read the support requests:",
        "Lettura delle richieste di assistenza non riuscita:" },
    { &TestiSupporto::letturaRichiesta, "Could not read the support request:",
        "Lettura della richiesta di assistenza non riuscita:" },
    { &TestiSupporto::segnaLetto, "Could not mark the message as read:",
        "Aggiornamento del messaggio letto non riuscito:" },
    { &TestiSupporto::invioRichiesta, "Could not send the request:", "Invio della richiesta non riuscito:" },
    { &TestiSupporto::invioRisposta, "Could not send the answer:", "Invio della risposta non riuscito:" },
    { &ControlloVersione::testoErroreLettura, "Could not check for a new version:",
        "Controllo della nuova versione non riuscito:" },
};

// The language is switched several times within one run, so this also covers the change from one
// language to another and not only the first load.
TEST(LinguaSupporto, ItalianoSuUnSistemaItalianoIngleseAltrimenti)
{
    // The flag is both the value caricaTraduzioni() must return and the choice of the column of
    // testi to compare with.
    struct Caso {
        QLocale lingua;
        bool italiano;
    };
    // Italian and other locales alternate, so Italian texts left loaded by one round would fail
    // the next. Italian in Switzerland expects Italian: the language decides, not the country.
    // German has no texts of its own here and expects English, as the C locale does.
    const Caso casi[] = {
        { QLocale(QLocale::Italian, QLocale::Italy), true },
        { QLocale(QLocale::English, QLocale::UnitedStates), false },
        { QLocale(QLocale::Italian, QLocale::Switzerland), true },
        { QLocale(QLocale::German, QLocale::Germany), false },
        { QLocale::c(), false },
    };
    for (const Caso& c : casi) {
        // Adds the locale's name, such as it_CH, to a failure in this round; without it the same
        // assertion would look alike in all five.
        SCOPED_TRACE(c.lingua.name().toStdString());
        // This call is also the setup of the round: the checks below read the language it has just
        // loaded.
        EXPECT_EQ(LinguaSupporto::caricaTraduzioni(c.lingua), c.italiano);
        for (const Testo& t : testi) {
            // The literals hold accented letters, as in "è", so they are decoded as UTF-8 before
            // the comparison.
            const QString atteso = QString::fromUtf8(c.italiano ? t.italiano : t.inglese);
            EXPECT_EQ(t.f(QString()), atteso);
        }
        // the two column headings keep their one TAB, the instructions their seven lines
        EXPECT_EQ(LinguaSupporto::f_TitoloTabellaStorico().count(QLatin1Char('\t')), 1);
        // One TAB separates two headings: "Sender\tText" gives Sender and Text. A translation that
        // lost it would leave a single heading.
        EXPECT_EQ(LinguaSupporto::f_TitoloTabellaRisposte().count(QLatin1Char('\t')), 1);
        // Six line breaks give seven parts, and the part at index 5 is the blank line before the
        // thanks. The size is asserted first because reading righe[5] from a shorter list would be
        // out of range.
        const QStringList righe = LinguaSupporto::f_Istruzioni().split(QLatin1Char('\n'));
        ASSERT_EQ(righe.size(), 7);
        EXPECT_TRUE(righe[5].isEmpty());
        // A failure reads in one language up to the server's own words.
        EXPECT_EQ(TestiErrore::conMotivo(TestiSupporto::letturaRichieste(),
                      QStringLiteral("canceling statement due to statement timeout")),
            (c.italiano ? QStringLiteral("Lettura delle richieste di assistenza non riuscita:")
                        : QStringLiteral("Could not read the support requests:"))
                + QStringLiteral(" canceling statement due to statement timeout"));
        // The warning after a request that may be stored reads in the same
        // language as the connection message before it.
        EXPECT_EQ(TestiSupporto::nonConnesso(true),
            LinguaSupporto::f_ImpossibileConnettere() + QLatin1Char('\n')
                + (c.italiano ? QStringLiteral("La richiesta potrebbe essere stata registrata: controlla l'elenco "
                                               "prima di inviarla di nuovo.")
                              : QStringLiteral("The request may have been stored: check the list before sending it "
                                               "again.")));
    }
    // Puts the English defaults back for whatever runs later in this process.
    LinguaSupporto::caricaTraduzioni(QLocale::c());
}

} // namespace
