#include "app/Interazione.h"

namespace {

class InterazioneMuta final : public Interazione {
public:
    void messaggio(const QString&, QWidget*) override {}
    // Answers as if Return had been pressed, while the file and print dialogs below answer as if
    // cancelled.
    int domanda(const QString&, const QString&, const QStringList&, int predefinito, int, QWidget*, Icona) override
    {
        return predefinito;
    }
    void beep() override {}
    bool apriUrl(const QUrl&) override { return false; }
    QString fileDaAprire(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString fileDaSalvare(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool dialogoStampa(QPrinter&, QWidget*) override { return false; }
    bool dialogoFormatoPagina(QPrinter&, QWidget*) override { return false; }
};

std::unique_ptr<Interazione>& slot()
{
    static std::unique_ptr<Interazione> s = std::make_unique<InterazioneMuta>();
    return s;
}

} // namespace

Interazione& Interazione::corrente() { return *slot(); }

// Ownership of the previous object passes to the caller, who can hand it back later to restore it.
// A reference taken from corrente() before the swap stays good only as long as that object is
// kept. Passing null brings back the silent implementation.
std::unique_ptr<Interazione> Interazione::imposta(std::unique_ptr<Interazione> nuova)
{
    std::unique_ptr<Interazione> vecchia = std::move(slot());
    slot() = nuova ? std::move(nuova) : std::make_unique<InterazioneMuta>();
    return vecchia;
}

bool indirizzoApribile(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString s = url.scheme().toLower();
    // A mailto address has no host, its recipient is in the path: "mailto:" alone is refused,
    // while a web address needs a host.
    if (s == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

bool apriIndirizzo(const QUrl& url, QWidget* padre)
{
    if (!indirizzoApribile(url)) {
        Interazione::corrente().messaggio(
            QStringLiteral("Indirizzo non valido: si possono aprire solo indirizzi web (http, https) o di posta (mailto)."),
            padre);
        return false;
    }
    // The silent implementation returns false here, so its calls go on to the messages below,
    // which it swallows.
    if (Interazione::corrente().apriUrl(url))
        return true;
    // No browser or mail program took it: said, never left silent.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        Interazione::corrente().messaggio(QStringLiteral("Impossibile scrivere a ") + url.path()
                                              + QStringLiteral(": non è stato possibile aprire il programma di posta."),
                                          padre);
    else
        Interazione::corrente().messaggio(QStringLiteral("Impossibile aprire l'indirizzo ") + url.toString()
                                              + QStringLiteral(": non è stato possibile aprire il browser."),
                                          padre);
    return false;
}
