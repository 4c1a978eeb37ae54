#pragma once
// Shared by the benchmarks that drive windows: a message seam that answers
// every dialog at once, as a user who knows the answers would.
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "app/Interazione.h"

// Answers every dialog at once: the file dialog with `file`, a question with
// its default button, the print and page setup dialogs with a refusal; keeps
// the last message and counts them.
class RispostePronte : public Interazione
{
public:
    QString file;
    QString ultimoMessaggio;
    int messaggi = 0;

    void messaggio(const QString& testo, QWidget*) override
    {
        ultimoMessaggio = testo;
        ++messaggi;
    }
    int domanda(const QString&, const QString&, const QStringList&, int predefinito, int, QWidget*, Icona) override
    {
        return predefinito;
    }
    void beep() override { }
    bool apriUrl(const QUrl&) override { return false; }
    QString fileDaAprire(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString fileDaSalvare(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool dialogoStampa(QPrinter&, QWidget*) override { return false; }
    bool dialogoFormatoPagina(QPrinter&, QWidget*) override { return false; }
};

// Puts a new `R` behind the program's message seam and returns it.
template <class R = RispostePronte>
R* rispondiCon()
{
    auto risposte = std::make_unique<R>();
    R* r = risposte.get();
    Interazione::imposta(std::move(risposte));
    return r;
}
