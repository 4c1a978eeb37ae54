#include "forms/f24/ui/LimiteDigitazione.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <limits>

namespace
{

const char* const Proprieta = "lunghezzaMassima";

// Refuses a text longer than the limit. QLineEdit asks it after every edit
// by the user and undoes an edit it refuses; a text set by the program is
// kept whole even when it is longer.
class Validatore : public QValidator
{
public:
    Validatore(int massimo, QObject* parent)
        : QValidator(parent)
        , m_massimo(massimo)
    {
    }
    State validate(QString& testo, int&) const override { return testo.size() <= m_massimo ? Acceptable : Invalid; }

private:
    int m_massimo;
};

// Typing and pasting with the keyboard. A field that already holds a longer
// text set by the program takes no further character (the validator alone
// would let it grow, since Qt only undoes edits of a text that was within
// the limit); a paste keeps as much of the clipboard as still fits, as a
// maximum length does.
class FiltroTasti : public QObject
{
public:
    FiltroTasti(int massimo, QLineEdit* campo)
        : QObject(campo)
        , m_massimo(massimo)
        , m_campo(campo)
    {
    }

    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (oggetto != m_campo || evento->type() != QEvent::KeyPress || m_campo->isReadOnly())
            return false;
        auto* tasto = static_cast<QKeyEvent*>(evento);
        const int restanti = m_massimo - (m_campo->text().size() - m_campo->selectedText().size());
        if (tasto->matches(QKeySequence::Paste)) {
            const QString incollato = QGuiApplication::clipboard()->text();
            if (incollato.size() <= restanti)
                return false;
            if (restanti > 0)
                m_campo->insert(incollato.left(restanti));
            return true;
        }
        const QString testo = tasto->text();
        if (testo.isEmpty() || !testo.at(0).isPrint())
            return false;
        if (tasto->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        // Replacing a selection by no more characters than it holds never
        // makes the text longer, and is allowed even beyond the limit.
        const bool cresce = testo.size() > m_campo->selectedText().size();
        return cresce && testo.size() > restanti;
    }

private:
    int m_massimo;
    QLineEdit* m_campo;
};

} // namespace

namespace LimiteDigitazione
{

void applica(QLineEdit* campo, int massimo)
{
    campo->setProperty(Proprieta, massimo > 0 ? massimo : 0);
    // No toolkit maximum: its default (32767) would cut a longer text set by
    // the program; what the user types is limited by the filters below.
    campo->setMaxLength(std::numeric_limits<int>::max());
    if (massimo <= 0)
        return;
    campo->setValidator(new Validatore(massimo, campo));
    campo->installEventFilter(new FiltroTasti(massimo, campo));
}

int massimo(const QLineEdit* campo)
{
    const int m = campo->property(Proprieta).toInt();
    return m > 0 ? m : 0;
}

} // namespace LimiteDigitazione
