/*
 * Gives the support windows their texts, in Italian when the shipped translation is installed and
 * in English otherwise. Each f_ function passes its fixed key and English default to testo(),
 * which asks the application's translators on every call. caricaTraduzioni() changes the
 * translator behind those lookups, so a text fetched earlier keeps its old language until it is
 * asked for again.
 */
#include "support/LinguaSupporto.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace LinguaSupporto
{

bool caricaTraduzioni(const QLocale& lingua)
{
    // The translator is a child of the application object, which deletes it at the end. The
    // QPointer then becomes null by itself, so it never refers to a deleted translator.
    static QPointer<QTranslator> installato;
    if (installato) {
        QCoreApplication::removeTranslator(installato);
        delete installato.data();
    }
    // Only the language is compared, not the country: it_IT and it_CH both load the Italian texts.
    // The earlier translator is already gone here, so any other language is left with the English
    // defaults.
    if (lingua.language() != QLocale::Italian)
        return false;
    auto* t = new QTranslator(QCoreApplication::instance());
    t->setObjectName(QStringLiteral("supporto_it"));
    // If either step fails the new translator is deleted and `installato` stays null, the same
    // state as for a language without a translation.
    if (!t->load(QStringLiteral(":/i18n/supporto_it.qm")) || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    installato = t;
    return true;
}

QString testo(const char* chiave, const QString& predefinito, const QString& lingua)
{
    // The empty language means the user's own: whatever translator the
    // application has installed answers for it.
    Q_UNUSED(lingua);
    const QString tradotto = QCoreApplication::translate("LinguaSupporto", chiave);
    // translate() returns the source text, here the key, when no translator holds it. So
    // "LinguaSupporto.f_PulsanteInvio" coming back unchanged means "not translated" and gives
    // "Send".
    return tradotto == QString::fromLatin1(chiave) ? predefinito : tradotto;
}

QString f_ImpossibileConnettere(const QString& l)
{
    return testo("LinguaSupporto.f_ImpossibileConnettere",
        QStringLiteral("Unable to connect. Check your internet connection and retry!"), l);
}
QString f_LibreriaNonDisponibile(const QString& l)
{
    return testo("LinguaSupporto.f_LibreriaNonDisponibile",
        QStringLiteral("The support database library is not available."), l);
}
QString f_TitoloStorico(const QString& l)
{
    return testo("LinguaSupporto.f_TitoloStorico", QStringLiteral("Your request history"), l);
}
QString f_TitoloTabellaStorico(const QString& l)
{
    // The tab separates the headings of the two visible columns, since the history window splits
    // the text there. A translation has to keep it, or the second heading is left empty.
    return testo("LinguaSupporto.f_TitoloTabellaStorico", QStringLiteral("Date\tRequest"), l);
}
QString f_TitoloRichiestaIniziale(const QString& l)
{
    return testo("LinguaSupporto.f_TitoloRichiestaIniziale", QStringLiteral("Your request"), l);
}
QString f_TitoloRisposte(const QString& l)
{
    return testo("LinguaSupporto.f_TitoloRisposte", QStringLiteral("Answers"), l);
}
QString f_TitoloTabellaRisposte(const QString& l)
{
    return testo("LinguaSupporto.f_TitoloTabellaRisposte", QStringLiteral("Sender\tText"), l);
}
QString f_TitoloRisposta(const QString& l)
{
    return testo("LinguaSupporto.f_TitoloRisposta", QStringLiteral("Answer"), l);
}
QString f_PulsanteNuovaRichiesta(const QString& l)
{
    return testo("LinguaSupporto.f_PulsanteNuovaRichiesta", QStringLiteral("New request"), l);
}
QString f_PulsanteNuovaRisposta(const QString& l)
{
    return testo("LinguaSupporto.f_PulsanteNuovaRisposta", QStringLiteral("New answer"), l);
}
QString f_MessaggioTicketChiuso(const QString& l)
{
    return testo("LinguaSupporto.f_MessaggioTicketChiuso", QStringLiteral("Closed ticket. No other answer is allowed!"), l);
}
QString f_PulsanteAnnulla(const QString& l)
{
    return testo("LinguaSupporto.f_PulsanteAnnulla", QStringLiteral("Cancel"), l);
}
QString f_PulsanteInvio(const QString& l)
{
    return testo("LinguaSupporto.f_PulsanteInvio", QStringLiteral("Send"), l);
}
QString f_Istruzioni(const QString& l)
{
    return testo("LinguaSupporto.f_Istruzioni",
        QStringLiteral("Instuctions:\n"
                       "we pray you to submit questions, bugs, new features requests only for the application you "
                       "are running.\n"
                       "If your request is a bug segnalation, please tell us all the details about what you are "
                       "doing before you see the problem (button pressed, form shown...). This can help us to find "
                       "and solve the problem quickly.\n"
                       "To check our answers, please reopen the support window.\n"
                       "You need an open internet connection.\n"
                       "\n"
                       "Thanks. Dravonte"),
        l);
}

} // namespace LinguaSupporto
