#include "app/ui/InterazioneQt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

void InterazioneQt::messaggio(const QString& testo, QWidget* padre)
{
    QMessageBox box(padre ? padre : QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Brivon"));
    box.setTextFormat(Qt::PlainText);
    box.setText(testo);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int InterazioneQt::domanda(const QString& testo, const QString& dettaglio, const QStringList& pulsanti, int predefinito,
                           int annulla, QWidget* padre, Icona icona)
{
    QMessageBox box(padre ? padre : QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Brivon"));
    if (icona == Icona::Avviso)
        box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(testo);
    box.setInformativeText(dettaglio);
    QList<QPushButton*> bottoni;
    for (const QString& p : pulsanti)
        bottoni << box.addButton(p, QMessageBox::ActionRole);
    if (predefinito >= 0 && predefinito < bottoni.size())
        box.setDefaultButton(bottoni[predefinito]);
    if (annulla >= 0 && annulla < bottoni.size())
        box.setEscapeButton(bottoni[annulla]);
    box.exec();
    const int i = bottoni.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return i >= 0 ? i : annulla;
}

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
    QPrintDialog d(&stampante, padre);
    return d.exec() == QDialog::Accepted;
}

bool InterazioneQt::dialogoFormatoPagina(QPrinter& stampante, QWidget* padre)
{
    QPageSetupDialog d(&stampante, padre);
    return d.exec() == QDialog::Accepted;
}
