/*
 * Shows the fixed instructions for the F23 import file in a resizable window with a button that
 * closes it. mostra() takes the window from Istanza and brings it forward. The constructor builds
 * the form inside a child widget and fills the text box from testo(). From then on the event
 * filter on that child refits the text box and the button whenever it is resized.
 */
#include "import/ui/AiutoImportazione.h"

#include <QEvent>

#include "app/ui/Istanza.h"
#include "app/ui/FinestraChiusura.h"
#include "app/ui/LavoroSuArchivio.h"
#include "ui_AiutoImportazione.h"

namespace
{
// The form's design size, also used as its minimum. eventFilter() measures growth from it, so its
// fixed coordinates hold only for these two values.
constexpr int LarghezzaProgetto = 300;
constexpr int AltezzaProgetto = 300;

// One entry per line of text, an empty one giving a blank line. The field entries keep the column
// order of FinestraImportazione::intestazioni(): twelve for each taxpayer, then the amount.
const char* const Righe[] = {
    "Questa procedura consente di importare i dati relativi al pagamento di moduli F23 esportati da un altro "
    "programma (per esempio un applicativo realizzato in ambiente PowerBuilder).",
    "I dati devono essere esportati in formato testo separato da tabulatori. I campi sono processati in questo "
    "ordine:",
    "-Codice Fiscale prima anagrafica",
    "-Cognome prima anagrafica",
    "-Nome prima anagrafica",
    "-Giorno di nascita prima anagrafica",
    "-Mese di nascita prima anagrafica",
    "-Anno di nascita prima anagrafica",
    "-Sesso prima anagrafica",
    "-Comune di nascita prima anagrafica",
    "-Provincia di nascita prima anagrafica",
    "-Comune residenza prima anagrafica",
    "-Provincia residenza prima anagrafica",
    "-Via e civico prima anagrafica",
    "-Codice Fiscale seconda anagrafica",
    "-Cognome seconda anagrafica",
    "-Nome seconda anagrafica",
    "-Giorno di nascita seconda anagrafica",
    "-Mese di nascita seconda anagrafica",
    "-Anno di nascita seconda anagrafica",
    "-Sesso seconda anagrafica",
    "-Comune di nascita seconda anagrafica",
    "-Provincia di nascita seconda anagrafica",
    "-Comune residenza seconda anagrafica",
    "-Provincia residenza seconda anagrafica",
    "-Via e civico seconda anagrafica",
    "-Importo a debito",
    "",
    "Il sistema controlla l'eventuale esistenza delle anagrafiche nell'archivio di Brivon, in caso positivo "
    "utilizza i dati già inseriti, in caso negativo provvede all'inserimento.",
    "",
    "I modelli F23 vengono generati con il primo importo a debito inserito e vanno quindi completati con le date "
    "e le diciture mancanti.",
};
} // namespace

AiutoImportazione* AiutoImportazione::istanza()
{
    return Istanza<AiutoImportazione>::ottieni();
}
AiutoImportazione* AiutoImportazione::aperta()
{
    return Istanza<AiutoImportazione>::aperta();
}

void AiutoImportazione::mostra()
{
    AiutoImportazione* w = istanza();
    w->show();
    // show() does not bring forward a window that is already visible behind others, hence the two
    // calls that follow it.
    w->raise();
    w->activateWindow();
}

QString AiutoImportazione::testo()
{
    QStringList righe;
    // The entries hold accented letters ("già"), so they are decoded as UTF-8.
    for (const char* r : Righe)
        righe << QString::fromUtf8(r);
    return righe.join(QLatin1Char('\n'));
}

AiutoImportazione::AiutoImportazione()
    : m_ui(std::make_unique<Ui::AiutoImportazione>())
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    m_contenuto = new QWidget(this);
    m_ui->setupUi(m_contenuto);
    // setupUi() ran on the child, so the form's title is there and has to be copied to the window.
    setWindowTitle(m_contenuto->windowTitle());
    impostaContenutoRidimensionabile(this, m_contenuto, LarghezzaProgetto, AltezzaProgetto);
    m_contenuto->setMinimumSize(LarghezzaProgetto, AltezzaProgetto);
    m_contenuto->installEventFilter(this);
    m_ui->EditField1->setPlainText(testo());
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &AiutoImportazione::PushButton1_Action);
    // Only text: it stays usable while an import stores.
    LavoroSuArchivio::segnaSenzaDati(this);
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
AiutoImportazione::~AiutoImportazione() = default;

bool AiutoImportazione::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_contenuto && evento->type() == QEvent::Resize) {
        const int dx = m_contenuto->width() - LarghezzaProgetto;
        const int dy = m_contenuto->height() - AltezzaProgetto;
        // A child of 400 by 350 gives dx 100 and dy 50: the text box becomes 360 by 290 and the
        // button moves to 300, 316. qMax keeps the box from a negative size.
        m_ui->EditField1->setGeometry(20, 14, qMax(0, 260 + dx), qMax(0, 240 + dy));
        m_ui->PushButton1->move(200 + dx, 266 + dy);
    }
    return FinestraChiusura::eventFilter(oggetto, evento);
}

void AiutoImportazione::PushButton1_Action()
{
    close();
}
