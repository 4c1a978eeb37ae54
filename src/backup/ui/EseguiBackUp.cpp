/*
 * Asks for a file name and saves a backup of the open data under it in the desktop folder. The
 * constructor builds the form and fills in a name made from today's date. The confirm handler then
 * checks the text, hands the copying to CopiaArchivio and asks before replacing an existing file.
 * The window closes on success; a refused name, a declined replacement or a failure leaves it open
 * with the text as typed.
 */
#include "backup/ui/EseguiBackUp.h"

#include <QPointer>
#include <QStandardPaths>

#include "app/Interazione.h"
#include "app/NomeBreve.h"
#include "app/ui/Istanza.h"
#include "backup/CopiaArchivio.h"
#include "backup/ui/TastoInvio.h"
#include "ui_EseguiBackUp.h"

EseguiBackUp* EseguiBackUp::istanza() { return Istanza<EseguiBackUp>::ottieni(); }
EseguiBackUp* EseguiBackUp::aperta() { return Istanza<EseguiBackUp>::aperta(); }

EseguiBackUp::EseguiBackUp() : m_ui(std::make_unique<Ui::EseguiBackUp>())
{
    // With CustomizeWindowHint only the hints listed here apply, so the window gets no maximize
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    // The form is set up on the child widget, so its title has to be carried over to the real
    // window.
    setWindowTitle(contenuto->windowTitle());
    impostaContenuto(contenuto, 300, 222);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &EseguiBackUp::PushButton1_Action);
    connect(m_ui->PushButton2, &QPushButton::clicked, this, &EseguiBackUp::PushButton2_Action);
    // Return presses "Esegui", the default button, unless the user has moved
    // the focus onto "Annulla": then it is "Annulla" that Return presses.
    m_ui->PushButton1->setAutoDefault(true);
    new TastoInvio(contenuto, m_ui->PushButton2);
    // Has to follow setupUi(), which creates the name field written here.
    Event_Open();
}

EseguiBackUp::~EseguiBackUp() = default;

QString EseguiBackUp::nomeProposto(const QDate& data, const QLocale& sistema)
{
    // The user's short date format; a system left on the bare "C" locale gets
    // the Italian one, like the rest of the program.
    return CopiaArchivio::nomeProposto(
        data, sistema.language() == QLocale::C ? QLocale(QLocale::Italian, QLocale::Italy) : sistema);
}

QString EseguiBackUp::cartellaScrivania() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

void EseguiBackUp::Event_Open() { m_ui->NomeFileBackUp->setText(nomeProposto(QDate::currentDate())); }

void EseguiBackUp::PushButton1_Action() { close(); }

void EseguiBackUp::PushButton2_Action()
{
    Interazione& ui = Interazione::corrente();
    const QPointer<EseguiBackUp> io(this);
    const QString nome = m_ui->NomeFileBackUp->text();
    if (nome.isEmpty()) {
        ui.beep();
        ui.messaggio(QStringLiteral("Devi specificare un nome per il file da salvare!!!"), this);
        return;
    }
    if (const QString motivo = CopiaArchivio::nomeNonValido(nome); !motivo.isEmpty()) {
        ui.beep();
        ui.messaggio(motivo, this);
        return;
    }

    const QString cartella = cartellaScrivania();
    QString errore;
    // The first attempt never replaces: a file already there comes back as Esiste, and only then
    // is the user asked.
    CopiaArchivio::EsitoBackup esito = CopiaArchivio::eseguiBackup(cartella, nome, false, &errore);
    if (esito == CopiaArchivio::EsitoBackup::Esiste) {
        const int scelta = ui.domanda(
            QStringLiteral("Sulla scrivania c'è già un file di nome \"%1\". Sostituirlo con la nuova copia dei dati?")
                .arg(nomeBreve(nome)),
            QStringLiteral("Il file esistente andrà perso."), {QStringLiteral("Sostituisci"), QStringLiteral("Annulla")},
            1, 1, this);
        // The window may be destroyed while the question is open; `io` is then null and no member
        // may be touched.
        if (!io)
            return;
        // Answers are positions in the button list: 0 is "Sostituisci", anything else keeps the
        // existing file.
        if (scelta != 0)
            return;
        esito = CopiaArchivio::eseguiBackup(cartella, nome, true, &errore);
    }
    // Esiste has its own text, since `errore` is documented to hold a reason only for a failure.
    if (esito != CopiaArchivio::EsitoBackup::Eseguito) {
        ui.beep();
        ui.messaggio(esito == CopiaArchivio::EsitoBackup::Esiste
                         ? QStringLiteral("Sulla scrivania c'è già un file di nome \"%1\": copia non eseguita.").arg(nomeBreve(nome))
                         : QStringLiteral("Copia di sicurezza non eseguita: ") + errore,
                     this);
        return;
    }
    close();
}
