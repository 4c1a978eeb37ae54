#pragma once
// A recording seam for tests: every message, question, beep, address and
// dialog is recorded; questions and dialogs take answers queued by the test.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>

#include "app/Interazione.h"

class InterazioneRegistrata : public Interazione {
public:
    struct Domanda {
        QString testo;
        QString dettaglio;
        QStringList pulsanti;
        int predefinito;
        int annulla;
        Icona icona = Icona::Nessuna;
    };

    QStringList messaggi;
    // The parent window of the last message box.
    QWidget* padreMessaggio = nullptr;
    QList<Domanda> domande;
    int beeps = 0;
    QList<QUrl> indirizzi;
    // What apriUrl() answers (false: no program took the address).
    bool indirizzoAperto = true;
    int dialoghiStampa = 0;
    int dialoghiFormato = 0;
    // The filter of every file dialog shown, in order.
    QStringList filtriFile;

    // Answers, taken in order; when none is queued a question takes its
    // default button, file dialogs are cancelled and print dialogs confirmed.
    std::deque<int> risposte;
    std::deque<QString> file;
    std::deque<bool> esitiDialoghi;
    // Called whenever a message box or question would be shown (for
    // instance to look at the window state at that moment).
    std::function<void(const QString&)> alMessaggio;

    void messaggio(const QString& testo, QWidget* padre = nullptr) override;
    int domanda(const QString& testo, const QString& dettaglio, const QStringList& pulsanti, int predefinito,
                int annulla, QWidget* padre = nullptr, Icona icona = Icona::Nessuna) override;
    void beep() override { ++beeps; }
    bool apriUrl(const QUrl& url) override
    {
        indirizzi << url;
        return indirizzoAperto;
    }
    QString fileDaAprire(QWidget*, const QString&, const QString&, const QString&) override;
    QString fileDaSalvare(QWidget*, const QString&, const QString&, const QString&) override;
    bool dialogoStampa(QPrinter&, QWidget*) override;
    bool dialogoFormatoPagina(QPrinter&, QWidget*) override;
};

// Installs a fresh recording seam for the lifetime of the object.
class SeamDiProva {
public:
    SeamDiProva();
    ~SeamDiProva();
    InterazioneRegistrata* operator->() { return m_reg; }
    InterazioneRegistrata& operator*() { return *m_reg; }

private:
    InterazioneRegistrata* m_reg;
    std::unique_ptr<Interazione> m_precedente;
};
