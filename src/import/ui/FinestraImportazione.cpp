/*
 * Adapts the common import window to F23 files. The constructor hands the form's controls, the
 * headings and the F23 reading limits to prepara(), and the base class then does the reading, the
 * grid and the progress. The import button passes importaF23() to archivia(), which runs it on a
 * worker.
 */
#include "import/ui/FinestraImportazione.h"

#include "app/ui/Istanza.h"
#include "ui_FinestraImportazione.h"

FinestraImportazione* FinestraImportazione::istanza()
{
    return Istanza<FinestraImportazione>::ottieni();
}
FinestraImportazione* FinestraImportazione::aperta()
{
    return Istanza<FinestraImportazione>::aperta();
}

QStringList FinestraImportazione::intestazioni()
{
    const QStringList anagrafica = {
        QStringLiteral("CF"),
        QStringLiteral("Cognome"),
        QStringLiteral("Nome"),
        QStringLiteral("gg"),
        QStringLiteral("mm"),
        QStringLiteral("aaaa"),
        QStringLiteral("Sesso"),
        QStringLiteral("Comune Nascita"),
        QStringLiteral("Prov. Nascita"),
        QStringLiteral("Comune domicilio"),
        QStringLiteral("Prov. domicilio"),
        QStringLiteral("Indirizzo"),
    };
    // 12 + 12 + 1 = 25 headings. The text "CF", at columns 0 and 12, is also what
    // dimensionaColonne() looks for to widen them.
    return anagrafica + anagrafica + QStringList{QStringLiteral("Importo")};
}

FinestraImportazione::FinestraImportazione()
    : m_ui(std::make_unique<Ui::FinestraImportazione>())
{
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    prepara(contenuto,
            {m_ui->PushButton1, m_ui->ListaInseriti, m_ui->PushButton2, m_ui->PushButton6, m_ui->BarraDiProgresso,
             m_ui->PushButton3, m_ui->BottoneAnnulla, 184},
            intestazioni(), LettoreImportazione::limitiF23());
    // prepara() connects the other buttons but not this one.
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraImportazione::PushButton1_Action);
}

FinestraImportazione::~FinestraImportazione() = default;

void FinestraImportazione::PushButton1_Action()
{
    // Runs off the window's thread, so it captures nothing and uses only its arguments, `db` being
    // the connection opened for this store.
    archivia([](const Importazione::SorgenteRighe& righe, const Importazione::Avanzamento& avanzamento,
                QSqlDatabase db, Importazione::Decisione* decisione) {
        return Importazione::importaF23(righe, avanzamento, db, decisione);
    });
}
