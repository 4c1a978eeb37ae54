/*
 * Puts the program's messages, questions and file or print choices to the user through Qt, and
 * returns the answers.
 */
#pragma once
// The seam's real implementation: Qt message boxes, dialogs and QDesktopServices.
#include "app/Interazione.h"

class InterazioneQt : public Interazione {
public:
    void messaggio(const QString& testo, QWidget* padre = nullptr) override;
    // Returns the index of the pressed button, or `annulla` when none was pressed: with two
    // buttons and `annulla` 1, a dismissed box gives 1.
    int domanda(const QString& testo, const QString& dettaglio, const QStringList& pulsanti, int predefinito,
                int annulla, QWidget* padre = nullptr, Icona icona = Icona::Nessuna) override;
    void beep() override;
    bool apriUrl(const QUrl& url) override;
    // Empty when the user cancels.
    QString fileDaAprire(QWidget* padre, const QString& titolo, const QString& cartella, const QString& filtro) override;
    QString fileDaSalvare(QWidget* padre, const QString& titolo, const QString& percorso, const QString& filtro) override;
    bool dialogoStampa(QPrinter& stampante, QWidget* padre) override;
    bool dialogoFormatoPagina(QPrinter& stampante, QWidget* padre) override;
};
