// The key handlers of the form windows' text fields: the key as the handler
// sees it, a consumed key that never reaches the field, and a handler whose
// nested loop deletes the field or the whole window (the key then goes
// nowhere and nothing of theirs is touched again).
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "forms/comune/ui/TastiCampi.h"

namespace
{

enum class Azione { Lascia, Consuma, EliminaCampo, EliminaFinestra };

// A window with one field whose keys go to one handler.
class FinestraProva : public QWidget
{
public:
    explicit FinestraProva(Azione azione)
    {
        campo = new QLineEdit(this);
        m_tasti.aggiungi(this, campo, [this, azione](QLineEdit* c, const QString& tasto) {
            visto = tasto;
            campoVisto = c;
            switch (azione) {
            case Azione::Lascia:
                return false;
            case Azione::Consuma:
                return true;
            case Azione::EliminaCampo:
                delete c;
                return false;
            case Azione::EliminaFinestra:
                *registro = tasto;
                delete this;
                return false;
            }
            return false;
        });
    }
    QLineEdit* campo = nullptr;
    QString visto;
    QLineEdit* campoVisto = nullptr;
    QString* registro = nullptr; // where the handler notes the key before deleting the window

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (m_tasti.filtra(this, oggetto, evento))
            return true;
        return QWidget::eventFilter(oggetto, evento);
    }

private:
    TastiCampi m_tasti;
};

struct Caso
{
    Qt::Key tasto;
    Qt::KeyboardModifiers modificatori;
    const char* testo; // the key event's own text
    const char* atteso; // what the handler gets
    Azione azione;
    const char* nelCampo; // the field's text afterwards ("" when it is gone)
};

TEST(TastiCampi, IlGestoreVedeIlTastoPrimaDelCampoEResisteAllaChiusura)
{
    const Caso casi[] = {
        {Qt::Key_A, Qt::NoModifier, "a", "a", Azione::Lascia, "a"},
        {Qt::Key_A, Qt::NoModifier, "a", "a", Azione::Consuma, ""},
        {Qt::Key_Tab, Qt::NoModifier, "\t", "\t", Azione::Lascia, ""},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", "\t", Azione::Lascia, ""},
        {Qt::Key_Return, Qt::NoModifier, "\r", "\r", Azione::Lascia, ""},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", "\x03", Azione::Lascia, ""},
        {Qt::Key_B, Qt::NoModifier, "b", "b", Azione::EliminaCampo, ""},
        {Qt::Key_Return, Qt::NoModifier, "\r", "\r", Azione::EliminaFinestra, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "tasto " << c.tasto << " azione " << int(c.azione));
        QString registro;
        auto* f = new FinestraProva(c.azione);
        f->registro = &registro;
        const QPointer<FinestraProva> finestra(f);
        const QPointer<QLineEdit> campo(f->campo);
        QKeyEvent premuto(QEvent::KeyPress, c.tasto, c.modificatori, QString::fromLatin1(c.testo));
        QApplication::sendEvent(campo.data(), &premuto);
        switch (c.azione) {
        case Azione::EliminaFinestra:
            EXPECT_TRUE(finestra.isNull());
            EXPECT_TRUE(campo.isNull());
            EXPECT_EQ(registro, QString::fromLatin1(c.atteso));
            continue;
        case Azione::EliminaCampo:
            ASSERT_FALSE(finestra.isNull());
            EXPECT_TRUE(campo.isNull());
            break;
        default:
            ASSERT_FALSE(campo.isNull());
            EXPECT_EQ(f->campoVisto, campo.data());
            EXPECT_EQ(campo->text(), QString::fromLatin1(c.nelCampo));
        }
        EXPECT_EQ(f->visto, QString::fromLatin1(c.atteso));
        delete f;
    }
}

} // namespace
