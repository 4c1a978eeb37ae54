#include "backup/ui/EseguiBackUp.h"

#include "app/ui/Istanza.h"
#include "ui_EseguiBackUp.h"

EseguiBackUp* EseguiBackUp::istanza() { return Istanza<EseguiBackUp>::ottieni(); }
EseguiBackUp* EseguiBackUp::aperta() { return Istanza<EseguiBackUp>::aperta(); }

EseguiBackUp::EseguiBackUp() : m_ui(std::make_unique<Ui::EseguiBackUp>())
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    setWindowTitle(contenuto->windowTitle());
    impostaContenuto(contenuto, 300, 222);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &EseguiBackUp::PushButton1_Action);
    Event_Open();
}

EseguiBackUp::~EseguiBackUp() = default;

QString EseguiBackUp::nomeProposto(const QDate& data)
{
    QString breve = data.toString(QStringLiteral("dd/MM/yy"));
    breve.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Brivon_") + breve + QStringLiteral(".backup");
}

void EseguiBackUp::Event_Open() { m_ui->NomeFileBackUp->setText(nomeProposto(QDate::currentDate())); }

void EseguiBackUp::PushButton1_Action() { close(); }
