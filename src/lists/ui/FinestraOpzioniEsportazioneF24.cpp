/*
 * Asks for the three export parameters and, once all are filled, runs the export procedure of a
 * list window. The list is set through impostaElenco before the window is shown and is only
 * watched, not owned, so it may disappear in the meantime.
 */
#include "lists/ui/FinestraOpzioniEsportazioneF24.h"

#include "app/Interazione.h"
#include "app/ui/Istanza.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "ui_FinestraOpzioniEsportazioneF24.h"

FinestraOpzioniEsportazioneF24* FinestraOpzioniEsportazioneF24::istanza()
{
    return Istanza<FinestraOpzioniEsportazioneF24>::ottieni();
}
FinestraOpzioniEsportazioneF24* FinestraOpzioniEsportazioneF24::aperta()
{
    return Istanza<FinestraOpzioniEsportazioneF24>::aperta();
}

FinestraOpzioniEsportazioneF24::FinestraOpzioniEsportazioneF24()
    : m_ui(std::make_unique<Ui::FinestraOpzioniEsportazioneF24>())
{
    // With CustomizeWindowHint the title bar gets only the hints listed, so there is no maximise
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    // setupUi puts the designed title on the inner widget, so it has to be copied to the window.
    setWindowTitle(contenuto->windowTitle());
    impostaContenuto(contenuto, 300, 300);
    // Return in any field acts as "Ok".
    for (QLineEdit* campo : {m_ui->CampoSIA, m_ui->CampoNomeSupporto, m_ui->CampoAbi})
        connect(campo, &QLineEdit::returnPressed, this, &FinestraOpzioniEsportazioneF24::PushButton1_Action);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraOpzioniEsportazioneF24::PushButton1_Action);
    connect(m_ui->PushButton2, &QPushButton::clicked, this, &FinestraOpzioniEsportazioneF24::PushButton2_Action);
}

FinestraOpzioniEsportazioneF24::~FinestraOpzioniEsportazioneF24() = default;

void FinestraOpzioniEsportazioneF24::PushButton1_Action()
{
    if (m_ui->CampoAbi->text().isEmpty() || m_ui->CampoNomeSupporto->text().isEmpty()
        || m_ui->CampoSIA->text().isEmpty()) {
        Interazione::corrente().messaggio(QStringLiteral("Devi compilare tutti i campi!!!"), this);
        // The window stays open with its text kept, so the user can fill in what is missing.
        return;
    }
    // The QPointer is null when no list was set or when that list has been destroyed; the ordinary
    // F24 list then takes its place and is shown.
    FinestraElencoModuli* elenco = m_elenco ? m_elenco.data() : FinestraElencoF24::istanza();
    if (!m_elenco)
        elenco->show();
    elenco->ProceduraEsportazioneFlusso();
    close();
}

void FinestraOpzioniEsportazioneF24::PushButton2_Action() { close(); }
