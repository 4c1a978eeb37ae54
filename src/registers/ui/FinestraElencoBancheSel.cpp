/*
 * Lets a form window ask for a bank and wait for the answer. scegli() fills the list, runs a local
 * event loop until the picker closes and returns the id left in GlobaliBanca::IdBancaPerModulo().
 * That shared text is the only result: it is cleared before each showing, and only "Seleziona"
 * fills it. A double click opens the bank's record and leaves the result alone.
 */
#include "registers/ui/FinestraElencoBancheSel.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

#include "app/DbError.h"
#include "app/GlobaliBanca.h"
#include "app/Interazione.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/Istanza.h"
#include "registers/ArchivioBanche.h"
#include "registers/ui/FinestraNuovaBanca.h"
#include "registers/ui/ListeRegistro.h"
#include "ui_FinestraElencoBancheSel.h"

FinestraElencoBancheSel* FinestraElencoBancheSel::istanza()
{
    return Istanza<FinestraElencoBancheSel>::ottieni();
}
FinestraElencoBancheSel* FinestraElencoBancheSel::aperta()
{
    return Istanza<FinestraElencoBancheSel>::aperta();
}

QString FinestraElencoBancheSel::scegli(QWidget* padre, const QString& filtro)
{
    FinestraElencoBancheSel* w = istanza();
    w->RiempiElenco(filtro);
    w->mostraModale(padre);
    // Read from the shared text and not from `w`, which may have been destroyed by the time the
    // wait ends.
    return GlobaliBanca::IdBancaPerModulo();
}

FinestraElencoBancheSel::FinestraElencoBancheSel()
    : m_ui(std::make_unique<Ui::FinestraElencoBancheSel>())
{
    // A picker closed in any way but "Seleziona" yields no bank.
    GlobaliBanca::IdBancaPerModulo().clear();

    BarraMenu1::applica(this);
    auto* contenuto = new QWidget(this);
    m_ui->setupUi(contenuto);
    setWindowTitle(contenuto->windowTitle());
    ListeRegistro::impostaContenutoRidimensionabile(this, contenuto, 300, 300);
    // Only sets up the columns; the rows come with the filter passed to RiempiElenco().
    m_ui->ListaF24->prepara(ArchivioBanche::cerca(QString()));
    ListeRegistro::colonneUguali(m_ui->ListaF24);
    ListeRegistro::deselezionaSuAreaVuota(m_ui->ListaF24);

    connect(m_ui->ListaF24, &ListaPigra::rigaDoppioClic, this, &FinestraElencoBancheSel::ListaF24_DoubleClick);
    connect(m_ui->ListaF24, &ListaPigra::selezioneCambiata, this, &FinestraElencoBancheSel::ListaF24_Change);
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &FinestraElencoBancheSel::PushButton1_Action);
    connect(m_ui->BottoneVedi, &QPushButton::clicked, this, &FinestraElencoBancheSel::BottoneVedi_Action);
}

FinestraElencoBancheSel::~FinestraElencoBancheSel() = default;

void FinestraElencoBancheSel::RiempiElenco(const QString& filtro)
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    try {
        m_ui->ListaF24->mostra(ArchivioBanche::cerca(filtro));
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::letturaElenco(), e), this);
    }
    ListaF24_Change();
}

void FinestraElencoBancheSel::mostraModale(QWidget* padre)
{
    // The constructor clears this just once, while the same picker can be shown again; without
    // this line an earlier choice could be returned.
    GlobaliBanca::IdBancaPerModulo().clear();
    // Qt::Window keeps the picker a window of its own although it gets a parent. setParent() also
    // hides it, so it must come before show().
    if (padre)
        setParent(padre->window(), windowFlags() | Qt::Window);
    // With a parent only that window and those above it are blocked; without one, the whole
    // application is.
    setWindowModality(padre ? Qt::WindowModal : Qt::ApplicationModal);
    QPointer<FinestraElencoBancheSel> questa(this);
    QEventLoop attesa;
    connect(this, &FinestraElencoBancheSel::chiusa, &attesa, &QEventLoop::quit);
    // Ends the wait when the picker is deleted without an accepted close, which would emit no
    // chiusa().
    connect(this, &QObject::destroyed, &attesa, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    // A picker closed or destroyed while being shown has already sent its signal; quit() has no
    // effect before exec(), so entering the loop then would wait forever.
    if (questa && isVisible())
        attesa.exec();
}

void FinestraElencoBancheSel::closeEvent(QCloseEvent* evento)
{
    // The base class may refuse the close. chiusa() is sent only for an accepted one, so a refusal
    // leaves the caller waiting with the picker still open.
    FinestraChiusura::closeEvent(evento);
    if (evento->isAccepted())
        emit chiusa();
}

void FinestraElencoBancheSel::ListaF24_Change()
{
    IdSchedaSelezionata = m_ui->ListaF24->idSelezionato();
    m_ui->BottoneVedi->setEnabled(!IdSchedaSelezionata.isEmpty());
}

void FinestraElencoBancheSel::ListaF24_DoubleClick()
{
    ListaF24_Change();
    if (IdSchedaSelezionata.isEmpty())
        return;
    // The whole record, to look at or change; the picker stays open.
    FinestraNuovaBanca* w = FinestraNuovaBanca::istanza();
    w->show();
    w->raise();
    w->activateWindow();
    w->RecuperoDatiDaDB(IdSchedaSelezionata);
}

void FinestraElencoBancheSel::PushButton1_Action()
{
    // Leaves no choice behind before the close lets scegli() return.
    GlobaliBanca::IdBancaPerModulo().clear();
    close();
}

void FinestraElencoBancheSel::BottoneVedi_Action()
{
    // Stored before close(), because closing ends the wait and the caller then reads this text.
    GlobaliBanca::IdBancaPerModulo() = IdSchedaSelezionata;
    close();
}
