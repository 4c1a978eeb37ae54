#include "app/ui/InterazioneQt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

// Every dialog lives on the heap under a guard: a parent closed and deleted
// during the dialog's own loop takes the dialog with it, and then nothing of
// it is touched again (the answer is the cancelled one).
//
// Every dialog shows over the window that asked (the active one when none is
// named), in front of it and active, never behind it. Once it has gone, the
// application's own rule (RegolaAttivazione) makes the window beneath active
// again.

namespace {

// Once the dialog is on screen (its loop has started): in front, active.
void inPrimoPiano(QWidget* dialogo)
{
    QTimer::singleShot(0, dialogo, [dialogo] {
        dialogo->raise();
        dialogo->activateWindow();
    });
}

} // namespace

void InterazioneQt::messaggio(const QString& testo, QWidget* padre)
{
    QWidget* sopra = padre ? padre : QApplication::activeWindow();
    const QPointer<QMessageBox> box = new QMessageBox(sopra);
    box->setWindowTitle(QStringLiteral("Brivon"));
    box->setTextFormat(Qt::PlainText);
    box->setText(testo);
    box->setStandardButtons(QMessageBox::Ok);
    inPrimoPiano(box);
    box->exec();
    delete box.data();
}

int InterazioneQt::domanda(const QString& testo, const QString& dettaglio, const QStringList& pulsanti, int predefinito,
                           int annulla, QWidget* padre, Icona icona)
{
    QWidget* sopra = padre ? padre : QApplication::activeWindow();
    const QPointer<QMessageBox> box = new QMessageBox(sopra);
    box->setWindowTitle(QStringLiteral("Brivon"));
    if (icona == Icona::Avviso)
        box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(testo);
    box->setInformativeText(dettaglio);
    QList<QPushButton*> bottoni;
    for (const QString& p : pulsanti)
        bottoni << box->addButton(p, QMessageBox::ActionRole);
    if (predefinito >= 0 && predefinito < bottoni.size())
        box->setDefaultButton(bottoni[predefinito]);
    if (annulla >= 0 && annulla < bottoni.size())
        box->setEscapeButton(bottoni[annulla]);
    inPrimoPiano(box);
    box->exec();
    if (!box)
        return annulla;
    const int i = bottoni.indexOf(qobject_cast<QPushButton*>(box->clickedButton()));
    delete box.data();
    return i >= 0 ? i : annulla;
}

namespace {
// The print and page-setup dialogs touch themselves after their loop, so they
// cannot be children of a window that may be deleted meanwhile: they stay
// without a parent, application-modal, and close (as cancelled) when that
// window goes. They are the transients of that window all the same (the
// window system keeps them over it, and they are centred on it), and come
// in front, active.
bool eseguiSopra(QDialog& d, QWidget* padre)
{
    const QPointer<QWidget> p = padre;
    if (padre)
        QObject::connect(padre, &QObject::destroyed, &d, &QDialog::reject);
    QWidget* sopra = padre ? padre->window() : QApplication::activeWindow();
    if (sopra && sopra->windowHandle()) {
        d.winId(); // the dialog's own window, to name its transient parent before it shows
        if (d.windowHandle())
            d.windowHandle()->setTransientParent(sopra->windowHandle());
    }
    inPrimoPiano(&d);
    const bool confermato = d.exec() == QDialog::Accepted;
    return confermato && (!padre || p);
}
} // namespace

void InterazioneQt::beep() { QApplication::beep(); }

bool InterazioneQt::apriUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

QString InterazioneQt::fileDaAprire(QWidget* padre, const QString& titolo, const QString& cartella, const QString& filtro)
{
    return QFileDialog::getOpenFileName(padre, titolo, cartella, filtro);
}

QString InterazioneQt::fileDaSalvare(QWidget* padre, const QString& titolo, const QString& percorso, const QString& filtro)
{
    return QFileDialog::getSaveFileName(padre, titolo, percorso, filtro);
}

bool InterazioneQt::dialogoStampa(QPrinter& stampante, QWidget* padre)
{
    QPrintDialog d(&stampante);
    return eseguiSopra(d, padre);
}

bool InterazioneQt::dialogoFormatoPagina(QPrinter& stampante, QWidget* padre)
{
    QPageSetupDialog d(&stampante);
    return eseguiSopra(d, padre);
}
