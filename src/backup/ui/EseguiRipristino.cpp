#include "backup/ui/EseguiRipristino.h"

#include "app/ui/Istanza.h"
#include "ui_EseguiRipristino.h"

EseguiRipristino* EseguiRipristino::istanza() { return Istanza<EseguiRipristino>::ottieni(); }
EseguiRipristino* EseguiRipristino::aperta() { return Istanza<EseguiRipristino>::aperta(); }

EseguiRipristino::EseguiRipristino() : m_ui(std::make_unique<Ui::EseguiRipristino>())
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    setWindowTitle(contenuto->windowTitle());
    impostaContenuto(contenuto, 300, 222);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &EseguiRipristino::PushButton1_Action);
}

EseguiRipristino::~EseguiRipristino() = default;

void EseguiRipristino::PushButton1_Action() { close(); }
