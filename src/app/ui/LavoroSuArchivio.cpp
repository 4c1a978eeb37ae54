/*
 * Keeps the user away from the data while long work writes it, and gives everything back
 * afterwards. inizia() disables windows and menu actions and records each one in a single shared
 * state; termina() enables exactly those again. The quit asks avvisoUscita() for its extra line
 * and calls ferma(), which passes the request on to the work.
 */
#include "app/ui/LavoroSuArchivio.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestraChiusura.h"

namespace LavoroSuArchivio {
namespace {

// The marks the areas put on their windows.
constexpr char SenzaDati[] = "brivonSenzaDati";
constexpr char ParteConDati[] = "brivonParteConDati";

// The two lists hold only what inizia() itself disabled; the guards let a window or action be
// deleted while the work runs.
struct Stato {
    bool attivo = false;
    QPointer<QWidget> finestra;
    std::function<void(bool)> ferma;
    QString avvisoUscita;
    QList<QPointer<QWidget>> disabilitate;
    QList<QPointer<QAction>> azioni;
    bool collegato = false;
};

Stato& stato()
{
    static Stato s;
    return s;
}

// Something already disabled is not recorded, otherwise termina() would enable what was off for
// another reason.
void disabilita(QWidget* w)
{
    if (!w || !w->isEnabled())
        return;
    w->setEnabled(false);
    stato().disabilitate << w;
}

} // namespace

void segnaSenzaDati(QWidget* finestra)
{
    if (finestra)
        finestra->setProperty(SenzaDati, true);
}

void segnaParteConDati(QWidget* finestra, QWidget* parte)
{
    // Stored as a QObject pointer because inizia() reads the property back as that type.
    if (finestra)
        finestra->setProperty(ParteConDati, QVariant::fromValue(static_cast<QObject*>(parte)));
}

void inizia(QWidget* finestra, std::function<void(bool)> ferma, const QString& avvisoUscita)
{
    Stato& s = stato();
    s.attivo = true;
    s.finestra = finestra;
    s.ferma = std::move(ferma);
    s.avvisoUscita = avvisoUscita;
    // Connected once for the whole program; a second connection would call ferma() twice at the
    // quit. When no work runs, that call does nothing.
    if (!s.collegato && qApp) {
        // However the program ends, the work is told to stop first (and is
        // not waited for: nothing of it is stored).
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { LavoroSuArchivio::ferma(false); });
        s.collegato = true;
    }
    // The work may be run by a widget inside a window, so its top-level window is the one spared.
    const QWidget* propria = finestra ? finestra->window() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == propria || w->property(SenzaDati).toBool())
            continue;
        // A marked part takes precedence over the window's class. Unmarked windows are disabled
        // only when they derive from FinestraBase, which leaves message boxes usable.
        const QVariant parte = w->property(ParteConDati);
        if (parte.isValid())
            disabilita(qobject_cast<QWidget*>(parte.value<QObject*>()));
        else if (qobject_cast<FinestraBase*>(w))
            disabilita(w);
    }
    // The actions are shared by the menu bars, so disabling each one once covers every window.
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
    // The lists are taken out and the state cleared before anything is enabled, so code that
    // reacts to the enabling already finds inCorso() false.
    const QList<QPointer<QWidget>> disabilitate = std::exchange(s.disabilitate, {});
    const QList<QPointer<QAction>> azioni = std::exchange(s.azioni, {});
    s.attivo = false;
    s.finestra = nullptr;
    s.ferma = nullptr;
    s.avvisoUscita.clear();
    for (const QPointer<QWidget>& w : disabilitate)
        if (w)
            w->setEnabled(true);
    for (const QPointer<QAction>& a : azioni)
        if (a)
            a->setEnabled(true);
}

bool inCorso() { return stato().attivo; }

QString avvisoUscita() { return inCorso() ? stato().avvisoUscita : QString(); }

void ferma(bool conMessaggi)
{
    // The work's own step ends it (and calls termina()).
    if (inCorso() && stato().ferma) {
        // Called through a copy: the work may call termina() from inside, which clears the stored
        // function while it would still be running.
        const std::function<void(bool)> f = stato().ferma;
        f(conMessaggi);
    }
}

} // namespace LavoroSuArchivio
