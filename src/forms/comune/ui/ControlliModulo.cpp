/*
 * Indexes the named widgets of a form so that they can be reached by name, or by matrix name and
 * row. registra fills the shared tables (m_controlli for widgets, m_righe for row counts,
 * m_matrici for matrix names in the order met) and must run before the other methods, which only
 * look things up there. Reads and writes then choose the text accessor from the widget's actual
 * type.
 */
#include "forms/comune/ui/ControlliModulo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariant>

#include "forms/f24/CampiF24.h"
#include "forms/comune/ui/TestiInteri.h"
#include "forms/f24/ui/LimiteDigitazione.h"

void ControlliModulo::registra(QWidget* contenuto)
{
    const auto figli = contenuto->findChildren<QWidget*>();
    for (QWidget* w : figli) {
        const QString nome = w->objectName();
        // Qt gives names starting with "qt_" to the inner parts of its own widgets; these are not
        // controls of the form.
        if (nome.isEmpty() || nome.startsWith(QLatin1String("qt_")))
            continue;
        m_controlli.insert(nome, w);
        const QVariant indice = w->property("Index");
        if (indice.isValid()) {
            // The matrix name is what precedes the last underscore, and its row count is the
            // highest Index plus one: "Riga_0" to "Riga_3" give "Riga" with 4 rows, in whatever
            // order they are found.
            const QString matrice = nome.left(nome.lastIndexOf(QLatin1Char('_')));
            if (!m_righe.contains(matrice))
                m_matrici << matrice;
            m_righe[matrice] = qMax(m_righe.value(matrice), indice.toInt() + 1);
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            LimiteDigitazione::applica(e, e->property("lunghezzaMassima").toInt());
            // A read-only field shows what the program computed: a total,
            // always whole.
            if (e->isReadOnly())
                TestiInteri::importoIntero(e);
        }
    }
}

QWidget* ControlliModulo::controllo(const QString& nome, int riga) const
{
    // With 4 rows, 0 to 3 pass and 4 gives null. A single control has no entry in m_righe and
    // counts 0 rows, so even row 0 is refused for it.
    if (riga >= 0 && riga >= m_righe.value(nome))
        return nullptr;
    // A matrix name without a row does not designate one control.
    if (riga < 0 && m_righe.contains(nome))
        return nullptr;
    return m_controlli.value(CampiF24::nomeControllo(nome, riga));
}

QLineEdit* ControlliModulo::campo(const QString& nome, int riga) const
{
    // Null both when the control does not exist and when it is of another type, so callers must
    // test the result.
    return qobject_cast<QLineEdit*>(controllo(nome, riga));
}

QLabel* ControlliModulo::etichetta(const QString& nome) const
{
    return qobject_cast<QLabel*>(controllo(nome));
}

QPushButton* ControlliModulo::pulsante(const QString& nome) const
{
    return qobject_cast<QPushButton*>(controllo(nome));
}

int ControlliModulo::righe(const QString& matrice) const
{
    return m_righe.value(matrice);
}

QStringList ControlliModulo::matrici() const
{
    return m_matrici;
}

QHash<QString, QString> ControlliModulo::valori() const
{
    // Keys are full control names, row suffix included. Labels are left out here, although valore
    // and impostaValore handle them.
    QHash<QString, QString> v;
    for (auto it = m_controlli.constBegin(); it != m_controlli.constEnd(); ++it) {
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            v.insert(it.key(), e->text());
        else if (auto* t = qobject_cast<QPlainTextEdit*>(it.value()))
            v.insert(it.key(), t->toPlainText());
    }
    return v;
}

QString ControlliModulo::valore(const QString& nomeControllo) const
{
    // Looks up the full name directly, without the row checks of controllo. An unknown name gives
    // a null widget, which fails each cast and ends in the empty string.
    QWidget* w = m_controlli.value(nomeControllo);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

bool ControlliModulo::impostaValore(const QString& nomeControllo, const QString& testo)
{
    // False means that nothing was set: the name is unknown, or the control holds no text of these
    // three kinds, such as a button.
    QWidget* w = m_controlli.value(nomeControllo);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(testo);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(testo);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(testo);
    else
        return false;
    return true;
}
