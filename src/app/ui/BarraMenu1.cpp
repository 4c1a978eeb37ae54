/*
 * Builds the menu bar of a window on top of one set of actions shared by all windows. The actions
 * are created on first use and looked up by object name, which is also how the menus pick them.
 * Edit commands act on whichever text control has the focus when they are triggered, while the
 * other commands are passed to the application's command registry. Enabled states follow the focus
 * and, being held by the shared actions, change in every window at once.
 */
#include "app/ui/BarraMenu1.h"

#include <functional>

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/ComandiApplicazione.h"

namespace {

// The switches in applicaModifica have no default branch: a new value needs a case in all three,
// plus an entry in both tables of Azioni.
enum class Modifica { Annulla, Taglia, Copia, Incolla, Cancella };

// The focused text control, and whether it can be changed.
QWidget* testoConFuoco(bool* modificabile = nullptr)
{
    // With no focused widget the casts all fail, so the result is null and not editable, the same
    // as for a control that holds no text.
    QWidget* w = QApplication::focusWidget();
    bool rw = false;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        rw = !e->isReadOnly();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        rw = !t->isReadOnly();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        rw = !p->isReadOnly();
    else
        w = nullptr;
    if (modificabile)
        *modificabile = rw;
    return w;
}

void applicaModifica(Modifica m)
{
    bool modificabile = false;
    QWidget* w = testoConFuoco(&modificabile);
    // The widgets' own cut, paste and delete do not look at read-only: only
    // copying is allowed from a field the user cannot change.
    if (!w || (!modificabile && m != Modifica::Copia))
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        switch (m) {
        case Modifica::Annulla: e->undo(); break;
        case Modifica::Taglia: e->cut(); break;
        case Modifica::Copia: e->copy(); break;
        case Modifica::Incolla: e->paste(); break;
        case Modifica::Cancella:
            // Without a selection, del() would remove the character after the cursor, so the
            // command is limited to selected text.
            if (e->hasSelectedText())
                e->del();
            break;
        }
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        switch (m) {
        case Modifica::Annulla: t->undo(); break;
        case Modifica::Taglia: t->cut(); break;
        case Modifica::Copia: t->copy(); break;
        case Modifica::Incolla: t->paste(); break;
        // textCursor() returns a copy, but its edits go to the control's document, so it need not
        // be set back. With no selection this does nothing.
        case Modifica::Cancella: t->textCursor().removeSelectedText(); break;
        }
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        switch (m) {
        case Modifica::Annulla: p->undo(); break;
        case Modifica::Taglia: p->cut(); break;
        case Modifica::Copia: p->copy(); break;
        case Modifica::Incolla: p->paste(); break;
        case Modifica::Cancella: p->textCursor().removeSelectedText(); break;
        }
    }
}

// The shared actions, built once for the whole run.
class Azioni : public QObject {
public:
    // Keyed by object name. The actions belong to this object as their parent; the table only
    // points to them.
    QHash<QString, QAction*> perNome;

    Azioni() : QObject(qApp)
    {
        // The name must be unique: a second action with the same name would replace the first in
        // the table. Leaving out k means no shortcut.
        auto nuova = [this](const char* nome, const QString& testo, const QKeySequence& k = {}) {
            auto* a = new QAction(testo, this);
            a->setObjectName(QString::fromLatin1(nome));
            a->setShortcut(k);
            perNome.insert(a->objectName(), a);
            return a;
        };
        QAction* formato = nuova("ArchivioFormatodistampa", QStringLiteral("Formato di stampa"), QKeySequence(Qt::CTRL | Qt::Key_P));
        QAction* esci = nuova("FileQuit", QStringLiteral("Esci"), QKeySequence(Qt::CTRL | Qt::Key_Q));
        // The role lets macOS move the item to the application menu.
        esci->setMenuRole(QAction::QuitRole);
        QAction* info = nuova("ArchivioInfosuBrivon", QStringLiteral("Info su Brivon"));
        info->setMenuRole(QAction::AboutRole);
        // Disabled and without a caption: it can be found by name, but the menus built below do
        // not include it.
        QAction* vuota = nuova("UntitledMenu4", QString());
        vuota->setEnabled(false);

        const std::pair<const char*, std::pair<QString, QKeySequence>> modifiche[] = {
            {"EditUndo", {QStringLiteral("Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z)}},
            {"EditCut", {QStringLiteral("Taglia"), QKeySequence(Qt::CTRL | Qt::Key_X)}},
            {"EditCopy", {QStringLiteral("Copia"), QKeySequence(Qt::CTRL | Qt::Key_C)}},
            {"EditPaste", {QStringLiteral("Incolla"), QKeySequence(Qt::CTRL | Qt::Key_V)}},
            {"EditClear", {QStringLiteral("Cancella"), QKeySequence()}},
        };
        // Paired by index with the table above, so both must keep the same order and the loop's
        // length: index 3 joins "EditPaste" to Incolla.
        const Modifica tipi[] = {Modifica::Annulla, Modifica::Taglia, Modifica::Copia, Modifica::Incolla, Modifica::Cancella};
        for (int i = 0; i < 5; ++i) {
            QAction* a = nuova(modifiche[i].first, modifiche[i].second.first, modifiche[i].second.second);
            const Modifica m = tipi[i];
            connect(a, &QAction::triggered, this, [m] { applicaModifica(m); });
        }
        QAction* vuota3 = nuova("UntitledMenu3", QString());
        vuota3->setEnabled(false);
        QAction* backup = nuova("BackUpRipristinoEseguireBackup", QStringLiteral("Eseguire Backup"));
        QAction* ripristino = nuova("BackUpRipristinoEseguireripristino", QStringLiteral("Eseguire ripristino"));

        // What each command does is registered by the application at start-up.
        using ComandiApplicazione::Comando;
        const std::pair<QAction*, Comando> comandi[] = {{formato, Comando::FormatoDiStampa},
            {info, Comando::InfoSuBrivon}, {backup, Comando::Backup}, {ripristino, Comando::Ripristino},
            {esci, Comando::Esci}};
        for (const auto& [a, c] : comandi) {
            // A structured binding cannot be captured by a lambda in C++17, hence the plain copy.
            const Comando comando = c;
            connect(a, &QAction::triggered, this, [comando] { ComandiApplicazione::esegui(comando); });
        }

        // Must come after the edit actions are created, because it uses the looked-up pointers
        // without a null check.
        aggiornaModifiche();
        connect(qApp, &QApplication::focusChanged, this, [this] { aggiornaModifiche(); });
    }

    void aggiornaModifiche()
    {
        // Copying needs only a focused text control, while the other four also need it to be
        // editable. A disabled action's shortcut does not fire either. Selection and clipboard
        // content are not considered.
        bool modificabile = false;
        const bool testo = testoConFuoco(&modificabile) != nullptr;
        for (const char* n : {"EditUndo", "EditCut", "EditPaste", "EditClear"})
            perNome.value(QString::fromLatin1(n))->setEnabled(testo && modificabile);
        perNome.value(QStringLiteral("EditCopy"))->setEnabled(testo);
    }
};

Azioni& azioni()
{
    // The actions are children of the application object, so the pointer clears itself when they
    // are destroyed with it. The first call needs an existing QApplication.
    static QPointer<Azioni> a;
    if (!a)
        a = new Azioni();
    return *a;
}

} // namespace

BarraMenu1::BarraMenu1(QWidget* parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("BarraMenu1"));
    // The call order is the left-to-right order of the menus.
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

BarraMenu1* BarraMenu1::applica(QMainWindow* finestra)
{
    auto* b = new BarraMenu1(finestra);
    // The window takes ownership of the bar, so the caller must not delete the returned pointer.
    finestra->setMenuBar(b);
    // The shortcuts must work in this window even before a menu is opened.
    for (QAction* a : azioni().perNome)
        finestra->addAction(a);
    return b;
}

// An unknown name gives nullptr. The first call also creates the shared actions.
QAction* BarraMenu1::azione(const QString& nome) { return azioni().perNome.value(nome); }

QAction* BarraMenu1::voce(const QMenuBar* barra, const QString& nome)
{
    // Searches depth first, and is a std::function so that it can call itself. A match on a menu's
    // own name returns the action that opens it: "EditMenu" gives the entry in the bar, "EditCopy"
    // the item inside it.
    const std::function<QAction*(const QList<QAction*>&)> cerca = [&](const QList<QAction*>& voci) -> QAction* {
        for (QAction* a : voci) {
            if (a->objectName() == nome)
                return a;
            if (QMenu* m = a->menu()) {
                if (m->objectName() == nome)
                    return a;
                if (QAction* trovata = cerca(m->actions()))
                    return trovata;
            }
        }
        return nullptr;
    };
    // A null bar gives nullptr, as does a name that is not found.
    return barra ? cerca(barra->actions()) : nullptr;
}

// The two empty top-level menus are left out: they have no items and no
// caption to show.
void BarraMenu1::Untitled0() {}

void BarraMenu1::Untitled1()
{
    QMenu* m = addMenu(QStringLiteral("&Archivio"));
    m->setObjectName(QStringLiteral("FileMenu"));
    m->addAction(azione(QStringLiteral("ArchivioFormatodistampa")));
    // Separators get a name too, so voce() can find them.
    m->addSeparator()->setObjectName(QStringLiteral("UntitledSeparator"));
    m->addAction(azione(QStringLiteral("FileQuit")));
    m->addAction(azione(QStringLiteral("ArchivioInfosuBrivon")));
}

void BarraMenu1::Untitled2()
{
    QMenu* m = addMenu(QStringLiteral("&Composizione"));
    m->setObjectName(QStringLiteral("EditMenu"));
    m->addAction(azione(QStringLiteral("EditUndo")));
    m->addSeparator()->setObjectName(QStringLiteral("UntitledMenu0"));
    for (const char* n : {"EditCut", "EditCopy", "EditPaste", "EditClear"})
        m->addAction(azione(QString::fromLatin1(n)));
    // A control can become read-only without the focus moving, so the states are refreshed again
    // just before the menu appears.
    connect(m, &QMenu::aboutToShow, this, [] { azioni().aggiornaModifiche(); });
}

void BarraMenu1::Untitled3() {}

void BarraMenu1::Untitled4()
{
    QMenu* m = addMenu(QStringLiteral("BackUp/Ripristino"));
    m->setObjectName(QStringLiteral("BackUpRipristinoMenu"));
    m->addAction(azione(QStringLiteral("BackUpRipristinoEseguireBackup")));
    m->addAction(azione(QStringLiteral("BackUpRipristinoEseguireripristino")));
}
