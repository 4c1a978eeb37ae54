/*
 * Shows the simplified F24 import window and starts the store of its rows. The constructor builds
 * the designed widgets and hands them, with the headings and the file limits, to the shared base,
 * which does the reading, progress and cancelling. What stays here is the import button: it takes
 * the note option and passes the base a function that calls the F24 importer.
 */
#include "import/ui/FinestraImportazioneF24Sempl.h"

#include "app/ui/Istanza.h"
#include "ui_FinestraImportazioneF24Sempl.h"

FinestraImportazioneF24Sempl* FinestraImportazioneF24Sempl::istanza()
{
    return Istanza<FinestraImportazioneF24Sempl>::ottieni();
}
FinestraImportazioneF24Sempl* FinestraImportazioneF24Sempl::aperta()
{
    return Istanza<FinestraImportazioneF24Sempl>::aperta();
}

// The position in the list is the column number, from "CF" at 0 to "Nota" at 17, so an entry
// inserted midway shifts every heading after it.
QStringList FinestraImportazioneF24Sempl::intestazioni()
{
    return {
        QStringLiteral("CF"),
        QStringLiteral("Cognome"),
        QStringLiteral("Nome"),
        QStringLiteral("Data di nascita"),
        QStringLiteral("Sesso"),
        QStringLiteral("Comune di nascita"),
        QStringLiteral("Prov."),
        QStringLiteral("Sezione"),
        QStringLiteral("Codice tributo"),
        QStringLiteral("Codice ente"),
        QStringLiteral("Acc."),
        QStringLiteral("Saldo"),
        QStringLiteral("Num. Immob."),
        QStringLiteral("Rateizzazione"),
        QStringLiteral("Anno di rif."),
        QStringLiteral("Importo da versare"),
        QStringLiteral("Data versamento"),
        QStringLiteral("Nota"),
    };
}

FinestraImportazioneF24Sempl::FinestraImportazioneF24Sempl()
    : m_ui(std::make_unique<Ui::FinestraImportazioneF24Sempl>())
{
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    // setupUi must come first, since it creates these widgets. The braces fill Controlli by
    // position, and five of its members are QPushButton pointers, so two swapped ones would still
    // compile.
    prepara(contenuto,
            {m_ui->PushButton1, m_ui->ListaInseriti, m_ui->PushButton2, m_ui->PushButton6, m_ui->BarraDiProgresso,
             m_ui->PushButton3, m_ui->BottoneAnnulla, 160},
            intestazioni(), LettoreImportazione::limitiF24Sempl());
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraImportazioneF24Sempl::PushButton1_Action);
}

FinestraImportazioneF24Sempl::~FinestraImportazioneF24Sempl() = default;

void FinestraImportazioneF24Sempl::PushButton1_Action()
{
    // The check box as it stands when the store starts.
    const bool stampaNota = m_ui->SelStampaNota->isChecked();
    // This runs later on the worker thread, so it captures the flag by value and touches no
    // widget; the database is reached through the connection it is given.
    archivia([stampaNota](const Importazione::SorgenteRighe& righe, const Importazione::Avanzamento& avanzamento,
                          QSqlDatabase db, Importazione::Decisione* decisione) {
        return Importazione::importaF24Sempl(righe, stampaNota, avanzamento, db, decisione);
    });
}
