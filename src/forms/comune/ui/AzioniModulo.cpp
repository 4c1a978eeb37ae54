/*
 * Carries out the steps shared by the form windows without knowing their fields: controls are
 * filled through the caller's Imposta, and data are read through ArchivioF24 or a function passed
 * in. Lookups and the bank picker return an empty optional when there is nothing to fill in, after
 * any message has been shown. Messages and the picker may outlive the window they were opened
 * from, so QPointer guards cover the code that follows them.
 */
#include "forms/comune/ui/AzioniModulo.h"

#include "forms/f24/CampiF24.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "app/GlobaliBanca.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "forms/comune/ui/DelegatoGriglia.h"
#include "registers/ui/AiutoPiva.h"
#include "registers/ui/FinestraElencoBancheSel.h"

namespace AzioniModulo
{

namespace
{
// Set on an amount field while its text does not parse (shown in red).
const char* const ProprietaNonValido = "importoNonValido";
} // namespace

bool avvisa(QWidget* finestra, const QString& testo)
{
    const QPointer<QWidget> questa(finestra);
    Interazione::corrente().messaggio(testo, finestra);
    return !questa.isNull();
}

void porgi(QWidget* finestra)
{
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
}

void mostraAiutoPiva()
{
    porgi(AiutoPiva::istanza());
}

bool eTab(const QString& tasto)
{
    return tasto == QLatin1String("\t");
}

bool eInvio(const QString& tasto)
{
    return tasto == QLatin1String("\r");
}

void segnaImporto(QLineEdit* importo, bool errato)
{
    // The property remembers the state last shown, so the palette changes only when the state
    // does. On a field not yet marked it reads as false, so a first call with a valid amount does
    // nothing.
    if (errato == importo->property(ProprietaNonValido).toBool())
        return;
    importo->setProperty(ProprietaNonValido, errato);
    if (!errato) {
        // A default palette removes the field's own colours, and it takes those of its parent or
        // style again.
        importo->setPalette(QPalette());
        return;
    }
    QPalette rosso;
    rosso.setColor(QPalette::Text, QColor(Qt::red));
    importo->setPalette(rosso);
}

std::optional<ArchivioF24::Contribuente> cercaContribuenteF24(QWidget* finestra, const QString& testo, bool perCognome)
{
    // The search runs inside cercaContribuente, after its checks and within its try block, so a
    // DbError thrown by either query is handled there.
    return cercaContribuente(finestra, testo, [&] {
        return perCognome ? ArchivioF24::cercaPerCognome(testo) : ArchivioF24::cercaPerCodiceFiscale(testo);
    });
}

std::optional<qint64> compilaContribuenteF24(
    QWidget* finestra, const QString& testo, bool perCognome, const Imposta& imposta)
{
    const std::optional<ArchivioF24::Contribuente> trovato = cercaContribuenteF24(finestra, testo, perCognome);
    if (!trovato)
        return std::nullopt;
    // Every control of the block is set: one with no value in campi receives an empty text, so
    // nothing of the previous taxpayer stays beside the new one.
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        imposta(c.controllo, trovato->campi.value(c.controllo));
    return trovato->id;
}

void apriCella(QWidget* finestra, QAbstractItemView* griglia, int riga, int colonna)
{
    if (!DelegatoGriglia::apriCella(griglia, riga, colonna))
        avvisa(finestra, QStringLiteral("Un parametro è a zero, correggere."));
}

std::optional<ValoriF24> scegliBanca(
    QWidget* finestra, QLineEdit* campo, const std::function<std::optional<ValoriF24>(qint64)>& leggi)
{
    if (!appoggioSQLite::verificaArchivio(finestra))
        return std::nullopt;
    const QPointer<QWidget> questa(finestra);
    const QPointer<QLineEdit> campoBanca(campo);
    // Emptied before the picker opens, so that no bank id from an earlier use is still there.
    GlobaliBanca::IdBancaPerModulo().clear();
    // A null campo opens the picker on an empty text, but the guard below then returns nothing
    // whatever is chosen.
    const QString scelta = FinestraElencoBancheSel::scegli(finestra, campo ? campo->text() : QString());
    // The picker runs its own loop: the window may have been closed meanwhile.
    if (!questa || !campoBanca || scelta.isEmpty())
        return std::nullopt;
    try {
        return leggi(scelta.toLongLong());
    } catch (const DbError& e) {
        avvisa(finestra, TestiErrore::perUtente(TestiErrore::caricamento(), e));
        return std::nullopt;
    }
}

void compilaBancaF24(QWidget* finestra, QLineEdit* campo, const Imposta& imposta)
{
    // As with the taxpayer, a value the bank lacks clears its control; with no bank the fields
    // stay as they were.
    if (const std::optional<ValoriF24> banca = scegliBanca(finestra, campo, ArchivioF24::leggiBanca))
        for (const CampiF24::Campo& c : CampiF24::campiBanca())
            imposta(c.controllo, banca->value(c.controllo));
}

void stampa(QWidget* finestra, bool batch, const QString& titolo, const QString& importoErrato,
    std::function<QString()> verifica, std::function<void(Disegno&)> disegna)
{
    if (!importoErrato.isEmpty()) {
        avvisa(finestra, importoErrato);
        return;
    }
    LavoroStampa::esegui({ std::move(verifica), std::move(disegna), titolo }, { batch, QString(), finestra });
}

} // namespace AzioniModulo
