#include "app/ui/LavoroSuArchivio.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include "app/Interazione.h"
#include "app/ui/BarraMenu1.h"

namespace LavoroSuArchivio {
namespace {

struct Stato {
    bool attivo = false;
    QPointer<QWidget> finestra;
    std::function<void()> annullaEAttendi;
    QList<QPointer<QWidget>> disabilitate;
    QList<QPointer<QAction>> azioni;
    bool collegato = false;
};

Stato& stato()
{
    static Stato s;
    return s;
}

// Windows that hold no data: they stay usable.
bool senzaDati(const QWidget* w)
{
    return w->inherits("AiutoImportazione") || w->inherits("AiutoPiva") || w->inherits("FinestraInfo");
}

void disabilita(QWidget* w)
{
    if (!w || !w->isEnabled())
        return;
    w->setEnabled(false);
    stato().disabilitate << w;
}

} // namespace

void inizia(QWidget* finestra, std::function<void()> annullaEAttendi)
{
    Stato& s = stato();
    s.attivo = true;
    s.finestra = finestra;
    s.annullaEAttendi = std::move(annullaEAttendi);
    if (!s.collegato && qApp) {
        // However the program ends, the work ends first.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
            if (stato().attivo && stato().annullaEAttendi)
                stato().annullaEAttendi();
        });
        s.collegato = true;
    }
    const QWidget* propria = finestra ? finestra->window() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == propria || senzaDati(w))
            continue;
        if (w->inherits("FinestraPrincipale")) {
            // Its menu stays (quit, about); the navigation does not.
            if (auto* m = qobject_cast<QMainWindow*>(w))
                disabilita(m->centralWidget());
        } else if (w->inherits("FinestraBase")) {
            disabilita(w);
        }
    }
    for (const char* nome : {"BackUpRipristinoEseguireBackup", "BackUpRipristinoEseguireripristino"}) {
        QAction* a = BarraMenu1::azione(QString::fromLatin1(nome));
        if (a && a->isEnabled()) {
            a->setEnabled(false);
            s.azioni << a;
        }
    }
}

void termina()
{
    Stato& s = stato();
    for (const QPointer<QWidget>& w : std::as_const(s.disabilitate))
        if (w)
            w->setEnabled(true);
    for (const QPointer<QAction>& a : std::as_const(s.azioni))
        if (a)
            a->setEnabled(true);
    s.disabilitate.clear();
    s.azioni.clear();
    s.attivo = false;
    s.finestra = nullptr;
    s.annullaEAttendi = nullptr;
}

bool inCorso() { return stato().attivo; }

QString testoUscita() { return QStringLiteral("È in corso un'importazione. Vuoi chiudere Brivon?"); }

QString spiegazioneUscita()
{
    return QStringLiteral("L'importazione verrà annullata: nessun modulo sarà archiviato.");
}

bool chiediPerUscire(QWidget* padre)
{
    if (!inCorso())
        return true;
    const int scelta = Interazione::corrente().domanda(testoUscita(), spiegazioneUscita(),
                                                       {QStringLiteral("Esci"), QStringLiteral("Annulla")}, 1, 1,
                                                       padre, Interazione::Icona::Avviso);
    if (scelta != 0)
        return false;
    // The work may have ended while the question was open.
    if (inCorso() && stato().annullaEAttendi)
        stato().annullaEAttendi();
    return true;
}

} // namespace LavoroSuArchivio
