/*
 * Shows a fixed help text in a small window with a single way out: the button and Escape both lead
 * to PushButton1_Action(), which closes it. testo() holds the wording with carriage returns
 * between paragraphs, and the constructor turns them into line feeds for the label.
 */
#include "registers/ui/AiutoPiva.h"

#include <QShortcut>

#include "app/ui/Istanza.h"
#include "app/ui/LavoroSuArchivio.h"
#include "ui_AiutoPiva.h"

AiutoPiva* AiutoPiva::istanza()
{
    return Istanza<AiutoPiva>::ottieni();
}
AiutoPiva* AiutoPiva::aperta()
{
    return Istanza<AiutoPiva>::aperta();
}

QString AiutoPiva::testo()
{
    return QStringLiteral(
        "Inserisci i primi numeri della partita IVA o i primi caratteri del codice fiscale e poi premi "
        "tabulatore. Se l'anagrafica è già in archivio i campi verranno compilati automaticamente.\r"
        "Se i dati non sono già archiviati, compila tutti i campi e quando confermi l'inserimento della "
        "delega verrà creata la scheda anagrafica nuova.\r"
        "Funziona anche inserendo il parametro di ricerca nel campo Cognome/Ragione sociale");
}

AiutoPiva::AiutoPiva()
    : m_ui(std::make_unique<Ui::AiutoPiva>())
{
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    // setupUi() put the designed title on the inner widget, so it is copied to the window itself.
    setWindowTitle(contenuto->windowTitle());
    // Each paragraph on its own line, wrapped within the label.
    m_ui->StaticText1->setText(testo().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    impostaContenuto(contenuto, 300, 259);
    // With CustomizeWindowHint only the listed title bar parts are asked for, which leaves out the
    // maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &AiutoPiva::PushButton1_Action);
    // Escape closes it as "OK" does.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &AiutoPiva::PushButton1_Action);
    // Only text: it stays usable while an import stores.
    LavoroSuArchivio::segnaSenzaDati(this);
}

// Defined here, where Ui::AiutoPiva is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
AiutoPiva::~AiutoPiva() = default;

void AiutoPiva::PushButton1_Action()
{
    close();
}
