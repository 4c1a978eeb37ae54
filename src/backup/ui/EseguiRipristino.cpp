/*
 * Runs a restore from the choice of a file to its outcome, leaving the steps that cost the user
 * something until last. PushButton2_Action drives it: it checks that the data path can be reached,
 * asks for a file, has CopiaArchivio::CopiaScelta prepare a checked copy, gets the form windows
 * closed and only then hands that same copy to CopiaArchivio::ripristina. A refused file is
 * reported by rifiutato, other failures by mostraFallimento. The window may be destroyed while a
 * message or question is open, so methods that go on afterwards hold a QPointer to it and test it.
 */
#include "backup/ui/EseguiRipristino.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QPointer>
#include <QStandardPaths>

#include "app/Interazione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "backup/CopiaArchivio.h"
#include "backup/ui/TastoInvio.h"
#include "ui_EseguiRipristino.h"

EseguiRipristino* EseguiRipristino::istanza() { return Istanza<EseguiRipristino>::ottieni(); }
EseguiRipristino* EseguiRipristino::aperta() { return Istanza<EseguiRipristino>::aperta(); }

EseguiRipristino::EseguiRipristino() : m_ui(std::make_unique<Ui::EseguiRipristino>())
{
    // CustomizeWindowHint drops the default title bar hints, so only the buttons listed here
    // appear: close and minimize, but no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    // The form is built on an inner widget, so the designed title lands there and has to be copied
    // to the real window.
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    setWindowTitle(contenuto->windowTitle());
    impostaContenuto(contenuto, 300, 222);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &EseguiRipristino::PushButton1_Action);
    connect(m_ui->PushButton2, &QPushButton::clicked, this, &EseguiRipristino::PushButton2_Action);
    // Return closes the window through "Annulla", the default button; it
    // never starts a restore.
    m_ui->PushButton2->setAutoDefault(false);
    // Must follow setupUi, because the filter is installed only on the controls that exist when it
    // is constructed. It is owned by contenuto and is deleted with it.
    new TastoInvio(contenuto, m_ui->PushButton1);
}

// Defined here, where ui_EseguiRipristino.h is included, because unique_ptr needs the complete Ui
// type to delete it.
EseguiRipristino::~EseguiRipristino() = default;

void EseguiRipristino::PushButton1_Action() { close(); }

bool EseguiRipristino::chiudiModuliAperti()
{
    // Hidden or already destroyed windows do not count: when no form window is visible there is
    // nothing to lose, so the answer is true without a question.
    const QList<QPointer<QWidget>> aperte = FinestreModulo::aperte();
    if (std::none_of(aperte.begin(), aperte.end(), [](const QPointer<QWidget>& w) { return w && w->isVisible(); }))
        return true;
    const QPointer<EseguiRipristino> io(this);
    const int scelta = Interazione::corrente().domanda(
        QStringLiteral("Per ripristinare i dati verranno chiuse le finestre dei modelli aperte."),
        QStringLiteral("I dati non archiviati in quelle finestre andranno persi."),
        {QStringLiteral("Chiudi e ripristina"), QStringLiteral("Annulla")}, 1, 1, this);
    // Only index 0, "Chiudi e ripristina", goes on; any other result counts as a refusal.
    if (!io || scelta != 0)
        return false;
    bool tutteChiuse = true;
    // The list is read again because form windows may have been opened or closed while the
    // question was showing.
    const QList<QPointer<QWidget>> daChiudere = FinestreModulo::aperte();
    // A window that refuses to close does not stop the loop: the others are still closed, but the
    // result becomes false and the restore does not start. Each pointer is tested in turn, since
    // closing one window may destroy another.
    for (const QPointer<QWidget>& w : daChiudere)
        if (w && w->isVisible() && !w->close())
            tutteChiuse = false;
    return io && tutteChiuse;
}

bool EseguiRipristino::rifiutato(CopiaArchivio::Verdetto verdetto)
{
    Interazione& ui = Interazione::corrente();
    switch (verdetto) {
    case CopiaArchivio::Verdetto::Valido:
        // No message here: for a copy that is not ready, a valid verdict means that something
        // other than the check failed, and the caller turns to mostraFallimento.
        return false;
    case CopiaArchivio::Verdetto::NonValido:
        ui.beep();
        ui.messaggio(QStringLiteral("Attenzione! Il file selezionato non è valido per questa applicazione! Procedura "
                                    "annullata!"),
                     this);
        return true;
    case CopiaArchivio::Verdetto::Danneggiato:
        ui.beep();
        ui.messaggio(QStringLiteral("Attenzione! Il file selezionato è danneggiato e non può essere ripristinato! "
                                    "Procedura annullata!"),
                     this);
        return true;
    }
    // Reached only by a value that no case handles; it counts as refused, without a message.
    return true;
}

void EseguiRipristino::mostraFallimento(const CopiaArchivio::EsitoRipristino& esito)
{
    Interazione& ui = Interazione::corrente();
    const QPointer<EseguiRipristino> io(this);
    ui.beep();
    QString testo = QStringLiteral("Errore in fase di ripristino dei dati!\n\n") + esito.errore + QStringLiteral(".");
    const QString nomeSpostato = QDir::toNativeSeparators(esito.fileSpostato);
    // The order of the tests matters: senzaDati is settled first, so the branches below can speak
    // of previous data. They then combine two facts, whether those data are back in place
    // (precedenteRimesso) and whether a moved file remains (fileSpostato).
    if (esito.senzaDati) {
        testo += QStringLiteral("\n\nIl file dei dati non c'è, come prima del ripristino.");
        if (!esito.datiConservati.isEmpty())
            testo += QStringLiteral(" Al prossimo avvio Brivon proporrà di rimettere al loro posto i dati conservati "
                                    "nel file \"%1\".")
                         .arg(QDir::toNativeSeparators(esito.datiConservati));
    } else if (esito.precedenteRimesso && esito.fileSpostato.isEmpty()) {
        testo += QStringLiteral("\n\nI dati precedenti sono al loro posto: nulla è cambiato.");
    } else if (esito.precedenteRimesso) {
        // arg() works on this literal alone, before it is appended, so a "%1" inside esito.errore
        // is left as it is.
        testo += QStringLiteral("\n\nI dati precedenti sono al loro posto; una loro copia è rimasta nel file \"%1\".")
                     .arg(nomeSpostato);
    } else if (esito.fileSpostato.isEmpty()) {
        testo += QStringLiteral("\n\nIl file ripristinato è rimasto al posto dei dati: chiudere Brivon e "
                                "controllare la cartella dei dati prima di riaprirlo.");
    } else {
        testo += QStringLiteral("\n\nNon è stato possibile rimettere al loro posto i dati precedenti: si trovano "
                                "nel file \"%1\". Chiudere Brivon e rinominarlo \"brivon.sdb\".")
                     .arg(nomeSpostato);
    }
    ui.messaggio(testo, this);
    // With no data file before or after, there was nothing to reconnect to.
    if (io && !esito.senzaDati && !appoggioSQLite::disponibile())
        ui.messaggio(QStringLiteral("Errore di riconnessione al database. Chiudere e riaprire Brivon."), this);
}

void EseguiRipristino::PushButton2_Action()
{
    Interazione& ui = Interazione::corrente();
    const QPointer<EseguiRipristino> io(this);

    // A data path that leads nowhere is left as it is: the data may be on a
    // drive not mounted.
    if (const QString motivo = CopiaArchivio::datiIrraggiungibili(); !motivo.isEmpty()) {
        ui.beep();
        ui.messaggio(motivo, this);
        return;
    }
    // The current file stays open and untouched until the chosen one has
    // passed every check.
    const QString scelto = ui.fileDaAprire(nullptr, QStringLiteral("Seleziona file di backup"),
                                           QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QString());
    if (!io)
        return;
    if (scelto.isEmpty()) {
        ui.messaggio(QStringLiteral("Nessuna operazione eseguita"), this);
        return;
    }
    // Only the file name is compared, not the folder: "BRIVON.SDB" is refused wherever it lies,
    // while "brivon.backup" goes on to the checks.
    if (QFileInfo(scelto).fileName().compare(QStringLiteral("brivon.sdb"), Qt::CaseInsensitive) == 0) {
        ui.messaggio(QStringLiteral("ATTENZIONE! Per ripristinare questo documento è necessario cambiargli nome!!! "
                                    "Ripetere l'operazione"),
                     this);
        return;
    }
    // The chosen file is only read: what is checked, once, is its copy
    // beside the data file, which is what a restore puts in place.
    CopiaArchivio::CopiaScelta copia(scelto);
    // The copy is checked before the form windows are closed, so a bad file does not cost the user
    // what is typed in them.
    if (!copia.pronta()) {
        if (!rifiutato(copia.esito().verdetto))
            mostraFallimento(copia.esito());
        return;
    }
    // False has two causes: if this window is gone nothing is said, otherwise the user is told
    // that no restore took place.
    if (!chiudiModuliAperti()) {
        if (io)
            ui.messaggio(QStringLiteral("Nessuna operazione eseguita"), this);
        return;
    }
    if (!io)
        return;

    const CopiaArchivio::EsitoRipristino esito = CopiaArchivio::ripristina(copia);
    if (!esito.riuscito) {
        if (io)
            mostraFallimento(esito);
        return;
    }
    ui.messaggio(QStringLiteral("Ripristino avvenuto correttamente"), this);
    // The window may have been destroyed while the success message was open.
    if (io)
        close();
}
