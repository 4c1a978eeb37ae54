#include "import/ui/FinestraImportazioneComune.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "app/DbError.h"
#include "app/FileTypes.h"
#include "app/Interazione.h"
#include "app/appoggioSQLite.h"
#include "import/LettoreImportazione.h"
#include "import/ui/AiutoImportazione.h"
#include "app/ui/FinestraChiusura.h"

namespace
{
constexpr int LarghezzaProgetto = 645;
constexpr int AltezzaProgetto = 360;

// While a store runs, the events are handled so that "Annulla" can be
// pressed; the user's input to every other window waits, so that nothing
// else (another store, a backup closing the data file) reaches the
// connection in the middle of the import's transaction.
class SoloQuestaFinestra : public QObject
{
public:
    explicit SoloQuestaFinestra(QWidget* finestra)
        : m_finestra(finestra)
    {
        qApp->installEventFilter(this);
    }
    ~SoloQuestaFinestra() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::Close: {
            const auto* w = qobject_cast<QWidget*>(oggetto);
            return w && m_finestra && w->window() != m_finestra.data();
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_finestra;
};
} // namespace

FinestraImportazioneComune::FinestraImportazioneComune()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
}

void FinestraImportazioneComune::prepara(QWidget* contenuto, const Controlli& c, const QStringList& intestazioni)
{
    m_contenuto = contenuto;
    m_c = c;
    m_intestazioni = intestazioni;
    setWindowTitle(contenuto->windowTitle());
    impostaContenutoRidimensionabile(this, contenuto, LarghezzaProgetto, AltezzaProgetto);
    contenuto->setMinimumSize(LarghezzaProgetto, AltezzaProgetto);
    contenuto->installEventFilter(this);
    m_c.lista->setColumnCount(intestazioni.size());
    m_c.annulla->hide();

    connect(m_c.azzera, &QPushButton::clicked, this, &FinestraImportazioneComune::PushButton2_Action);
    connect(m_c.apri, &QPushButton::clicked, this, &FinestraImportazioneComune::PushButton6_Action);
    connect(m_c.istruzioni, &QPushButton::clicked, this, &FinestraImportazioneComune::PushButton3_Action);
    connect(m_c.annulla, &QPushButton::clicked, this, &FinestraImportazioneComune::BottoneAnnulla_Action);
    Event_Open();
}

void FinestraImportazioneComune::Event_Open()
{
    m_c.lista->setHeaderLabels(m_intestazioni);
    m_c.lista->header()->setSectionResizeMode(QHeaderView::Interactive);
    if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
        const int larghezza = qMax(LarghezzaProgetto, schermo->geometry().width());
        move(0, y());
        resize(larghezza, height());
    }
}

bool FinestraImportazioneComune::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_contenuto && evento->type() == QEvent::Resize)
        colloca();
    return FinestraChiusura::eventFilter(oggetto, evento);
}

void FinestraImportazioneComune::colloca()
{
    // The grid follows all four edges; "Importa tabella in db", "Azzera
    // tabella", the bar and "Annulla" keep their distance to the right edge
    // (the bar and "Annulla" to the bottom too); the other controls stay.
    // The two buttons on the left move only once they clear "Apri file",
    // which stays where it is: on a narrower window they would cover it.
    const int dx = m_contenuto->width() - LarghezzaProgetto;
    const int dy = m_contenuto->height() - AltezzaProgetto;
    constexpr int SpazioLibero = 637 + 10 - 20; // right of "Apri file", less the buttons' left edge
    const int spostamento = dx >= SpazioLibero ? dx : 0;
    m_c.lista->setGeometry(20, 46, qMax(0, 614 + dx), qMax(0, 294 + dy));
    m_c.importa->move(20 + spostamento, 10);
    m_c.azzera->move(m_c.xAzzera + spostamento, 10);
    m_c.barra->move(486 + dx, 343 + dy);
    m_c.annulla->move(392 + dx, 340 + dy);
}

QList<QStringList> FinestraImportazioneComune::righe() const
{
    QList<QStringList> r;
    const int colonne = m_c.lista->columnCount();
    const int n = m_c.lista->topLevelItemCount();
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QTreeWidgetItem* item = m_c.lista->topLevelItem(i);
        QStringList celle;
        celle.reserve(colonne);
        for (int k = 0; k < colonne; ++k)
            celle << item->text(k);
        r << celle;
    }
    return r;
}

void FinestraImportazioneComune::aggiungiRighe(const QList<QStringList>& righe)
{
    int colonne = m_c.lista->columnCount();
    for (const QStringList& r : righe)
        colonne = qMax(colonne, int(r.size()));
    if (colonne > m_c.lista->columnCount()) {
        const int prima = m_c.lista->columnCount();
        m_c.lista->setColumnCount(colonne);
        for (int k = prima; k < colonne; ++k)
            m_c.lista->headerItem()->setText(k, QString());
    }
    QList<QTreeWidgetItem*> nuove;
    nuove.reserve(righe.size());
    for (const QStringList& r : righe) {
        auto* item = new QTreeWidgetItem;
        for (int k = 0; k < r.size(); ++k)
            item->setText(k, r.at(k));
        nuove << item;
    }
    m_c.lista->addTopLevelItems(nuove);
}

void FinestraImportazioneComune::PushButton2_Action()
{
    if (m_inArchiviazione)
        return;
    m_c.lista->clear();
}

void FinestraImportazioneComune::PushButton6_Action()
{
    if (m_inArchiviazione)
        return;
    QPointer<FinestraImportazioneComune> io(this);
    const QString file = Interazione::corrente().fileDaAprire(
        this, QStringLiteral("Apri file"), QString(), FileTypes::filtroDialogo(FileTypes::TextPlain().Name));
    if (!io || file.isEmpty())
        return;
    const LettoreImportazione::Esito e = LettoreImportazione::leggiFile(file);
    if (!e.errore.isEmpty()) {
        Interazione::corrente().messaggio(e.errore, this);
        return;
    }
    aggiungiRighe(e.righe);
}

void FinestraImportazioneComune::PushButton3_Action()
{
    AiutoImportazione::mostra();
}

void FinestraImportazioneComune::BottoneAnnulla_Action()
{
    if (m_inArchiviazione)
        m_annulla = true;
}

void FinestraImportazioneComune::closeEvent(QCloseEvent* evento)
{
    // A store under way is cancelled first; the window closes afterwards.
    if (m_inArchiviazione) {
        m_annulla = true;
        evento->ignore();
        return;
    }
    FinestraChiusura::closeEvent(evento);
}

void FinestraImportazioneComune::abilita(bool si)
{
    m_c.importa->setEnabled(si);
    m_c.azzera->setEnabled(si);
    m_c.apri->setEnabled(si);
    m_c.annulla->setVisible(!si);
    m_c.annulla->setEnabled(!si);
}

void FinestraImportazioneComune::archivia(const Importa& importa)
{
    if (m_inArchiviazione || !appoggioSQLite::verificaArchivio(this))
        return;
    QPointer<FinestraImportazioneComune> io(this);
    QPointer<QProgressBar> barra(m_c.barra);
    QPointer<QTreeWidget> lista(m_c.lista);
    const QList<QStringList> righe = this->righe();
    m_c.barra->setMaximum(int((righe.size() + 9) / 10));
    m_c.barra->setValue(0);
    m_inArchiviazione = true;
    m_annulla = false;
    abilita(false);

    Importazione::Esito esito;
    QString errore;
    try {
        SoloQuestaFinestra blocco(this);
        esito = importa(righe, [&](int fatte) {
            if (fatte % 10 != 0)
                return true;
            if (barra) {
                barra->setValue(barra->value() + 1);
                barra->repaint();
            }
            if (lista && fatte - 1 < lista->topLevelItemCount())
                lista->setCurrentItem(lista->topLevelItem(fatte - 1));
            // Lets "Annulla" and the close button be pressed.
            QCoreApplication::processEvents();
            return io && !m_annulla;
        });
    } catch (const DbError& e) {
        errore = e.testo();
    }
    if (!io)
        return; // the window is gone: the import was rolled back
    m_inArchiviazione = false;
    abilita(true);
    m_c.barra->setValue(0);
    m_c.barra->repaint();
    m_c.lista->clearSelection();

    if (!errore.isEmpty()) {
        Interazione::corrente().messaggio(
            errore + QStringLiteral("\n\nImportazione non eseguita: nessun modulo è stato importato."), this);
        return;
    }
    if (esito.annullata) {
        Interazione::corrente().messaggio(
            QStringLiteral("Importazione annullata: nessun modulo è stato importato."), this);
        return;
    }
    m_c.lista->clear();
    QString testo = QStringLiteral("Importazione avvenuta con successo\n\nModuli archiviati: ")
        + QString::number(esito.archiviati);
    testo += QStringLiteral("\nRighe saltate: ") + QString::number(esito.saltate);
    Interazione::corrente().messaggio(testo, this);
}
