/*
 * Shows the about box and opens the contact and web addresses from it. Istanza builds the box on
 * first use and marks it to delete itself on close. The constructor prepares everything, version
 * text included, so a caller only has to show it. The addresses come from Impostazioni at each
 * click.
 */
#include "app/ui/FinestraInfo.h"

#include <QShortcut>
#include <QUrl>

#include "app/Immagini.h"
#include "app/Impostazioni.h"
#include "app/Interazione.h"
#include "app/Versione.h"
#include "app/ui/FinestraChiusura.h"
#include "app/ui/Istanza.h"
#include "ui_FinestraInfo.h"

FinestraInfo* FinestraInfo::istanza() { return Istanza<FinestraInfo>::ottieni(); }
FinestraInfo* FinestraInfo::aperta() { return Istanza<FinestraInfo>::aperta(); }

FinestraInfo::FinestraInfo()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::FinestraInfo>())
{
    m_ui->setupUi(this);
    misurePixel(this);
    setFixedSize(600, 308);
    // The palette is changed on a copy and set back; setAutoFillBackground then has Qt paint the
    // window in its white Window colour.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    m_ui->Canvas1->impostaSfondo(Immagini::ritagliof24());

    connect(m_ui->BevelButton2, &QPushButton::clicked, this, &FinestraInfo::BevelButton2_Action);
    connect(m_ui->BevelButton3, &QPushButton::clicked, this, &FinestraInfo::BevelButton3_Action);
    connect(m_ui->BevelButton4, &QPushButton::clicked, this, &FinestraInfo::BevelButton4_Action);
    // Escape closes it as "Chiudi" does.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &FinestraInfo::BevelButton4_Action);
    Event_Open();
}

FinestraInfo::~FinestraInfo() = default;

// Needs the label made by setupUi, so the constructor calls it last; a version "2.1" is shown as
// "v2.1".
void FinestraInfo::Event_Open() { m_ui->TestoVersione->setText(QStringLiteral("v") + Versione::ShortVersion()); }

void FinestraInfo::BevelButton2_Action()
{
    apriIndirizzo(QUrl(QStringLiteral("mailto:") + Impostazioni::indirizzoContatto()), this);
}

void FinestraInfo::BevelButton3_Action() { apriIndirizzo(QUrl(Impostazioni::sitoWeb()), this); }

void FinestraInfo::BevelButton4_Action() { close(); }
