// What every form and register window does when it opens and when it loads
// a stored form: the first keystrokes go to the first field; a form whose
// taxpayer was deleted loads with an empty taxpayer block and one message
// that says so, a form without a taxpayer loads silently, a missing form
// changes nothing.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "common/Fixture.h"
#include "forms/f23/ui/FinestraNuovoF23.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24elements/ui/FinestraNuovoF24EI.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/FinestraNuovaBanca.h"

namespace
{

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

const QString NonTrovata = s("Nessuna scheda trovata con i parametri richiesti!!!");
const QString ContribuenteMancante = s("Il contribuente di questo modello non è più in anagrafica: i suoi dati sono vuoti.");

// Widgets closed with delete-on-close, or passed to deleteLater, are destroyed by a DeferredDelete
// event that stays queued until an event loop handles it. A null receiver sends those events for
// all objects at once, so after this call a QPointer to a closed window can be checked.
void smaltisci()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window of one form family, as its tests need it.
struct Famiglia {
    const char* nome;
    const char* tabella;
    std::function<QWidget*()> apri; // "Nuovo"
    // This function and the two below look the window up through F::aperta() on each call and use
    // the result directly. They hold no pointer of their own, so apri must have run first and the
    // window must still be open.
    std::function<void(const QString&)> carica;
    std::function<QLineEdit*()> codfisc;
    std::function<qint64()> idDelega;
};

// The window as the navigation's "Nuovo" opens it.
template <class F>
F* apriNuovo()
{
    // The requires expression asks at compile time whether F has apriPerNuovo. The branch not
    // taken is discarded for that F, so a window class that has just one of the two functions
    // still compiles.
    if constexpr (requires { F::apriPerNuovo(); })
        return F::apriPerNuovo();
    else
        return F::apri();
}

// The window class is a template argument, so the lambdas capture nothing and the four families
// can share one plain struct. The table name must be the one this window loads from, because the
// tests insert rows into it directly.
template <class F>
Famiglia famiglia(const char* nome, const char* tabella)
{
    return { nome, tabella, [] { return apriNuovo<F>(); },
        [](const QString& id) { F::aperta()->RecuperoDatiDaDB(id); },
        [] { return F::aperta()->campo(QStringLiteral("codfisc")); },
        [] { return F::aperta()->IdDelegaInModifica; } };
}

std::vector<Famiglia> famiglie()
{
    return {
        famiglia<FinestraNuovoF24>("F24", "deleghef24"),
        famiglia<FinestraNuovoF24Sempl>("F24 semplificato", "deleghef24sempl"),
        famiglia<FinestraNuovoF24EI>("F24 elementi identificativi", "deleghef24eid"),
        famiglia<FinestraNuovoF23>("F23", "deleghef23"),
    };
}

} // namespace

class AperturaFinestre : public BancaDatiProva
{
protected:
    void TearDown() override
    {
        // The order matters: windows are closed, then destroyed, and only then does the base
        // fixture tear down. A window left by a failed assertion is also gone before the next test
        // starts.
        QApplication::closeAllWindows();
        smaltisci();
        BancaDatiProva::TearDown();
    }
};

TEST_F(AperturaFinestre, OgniFinestraSiApreColCursoreNelPrimoCampo)
{
    struct Caso {
        const char* nome;
        std::function<QWidget*()> apri;
        // The objectName of the field that must hold the focus, not its label.
        const char* primo;
    };
    const Caso casi[] = {
        { "F24", [] { return apriNuovo<FinestraNuovoF24>(); }, "codfisc" },
        { "F24 semplificato", [] { return apriNuovo<FinestraNuovoF24Sempl>(); }, "codfisc" },
        { "F24 elementi identificativi", [] { return apriNuovo<FinestraNuovoF24EI>(); }, "codfisc" },
        { "F23", [] { return apriNuovo<FinestraNuovoF23>(); }, "codfisc" },
        { "anagrafica", [] { return FinestraNuovaAnagrafica::istanza(); }, "codfisc" },
        { "banca", [] { return FinestraNuovaBanca::istanza(); }, "nome" },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A QPointer becomes null when the window is destroyed, which the last assertion of the
        // loop relies on.
        const QPointer<QWidget> w = c.apri();
        w->show();
        w->activateWindow();
        // QApplication::focusWidget() reports a widget of the active window, so the test has to
        // wait for activation before asking for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
        QWidget* fuoco = QApplication::focusWidget();
        ASSERT_NE(fuoco, nullptr);
        EXPECT_EQ(fuoco->window(), w.data());
        EXPECT_EQ(fuoco->objectName(), QString::fromLatin1(c.primo));
        // What the user types first lands there.
        QTest::keyClicks(fuoco, QStringLiteral("RSS"));
        auto* campo = qobject_cast<QLineEdit*>(fuoco);
        ASSERT_NE(campo, nullptr);
        EXPECT_EQ(campo->text(), QStringLiteral("RSS"));
        w->close();
        smaltisci();
        // Closing must really destroy the window. Otherwise the next case, or a later opening of
        // the same window, could meet the old one with "RSS" still typed in it.
        ASSERT_TRUE(w.isNull());
    }
}

TEST_F(AperturaFinestre, UnModuloDelContribuenteCancellatoSiCaricaConUnSoloAvviso)
{
    // Taxpayer 3 is the one stored here, so a link to 3 resolves and a link to 77 does not.
    sql(s("insert into intestazioni (id, codfisc, cognome) values (3, 'RSSMRA80A01H501U', 'Rossi')"));
    for (const Famiglia& f : famiglie()) {
        SCOPED_TRACE(f.nome);
        const QString tabella = QString::fromLatin1(f.tabella);
        // Link 77: a taxpayer deleted since; link 0: a form without one.
        sql(s("insert into ") + tabella + s(" (id, idintestazione) values (40, 77)"));
        sql(s("insert into ") + tabella + s(" (id, idintestazione) values (41, 0)"));
        if (tabella == s("deleghef23"))
            sql(s("update deleghef23 set idintestazione2 = 0"));
        // Inserted after the F23 update above, which has no where clause: the second link is set
        // to 0 on forms 40 and 41, so that the first link alone decides their message, while form
        // 42 is not touched by it.
        sql(s("insert into ") + tabella + s(" (id, idintestazione) values (42, 3)"));
        const QPointer<QWidget> w = f.apri();

        struct Passo {
            const char* id;
            QStringList messaggi;
            qint64 idDelega;
        };
        // Each load starts from a window showing a taxpayer (form 42).
        const Passo passi[] = {
            { "40", { ContribuenteMancante }, 40 },
            { "41", {}, 41 },
        };
        for (const Passo& p : passi) {
            SCOPED_TRACE(p.id);
            // Form 42 fills the taxpayer block first. An empty codfisc after the next load then
            // proves that the load cleared it, not that it had never been filled.
            f.carica(s("42"));
            ASSERT_EQ(f.codfisc()->text(), s("RSSMRA80A01H501U"));
            // Whatever loading form 42 reported is dropped, so the comparison below is exact: one
            // message for form 40, an empty list for form 41.
            seam->messaggi.clear();
            f.carica(QString::fromLatin1(p.id));
            EXPECT_EQ(seam->messaggi, p.messaggi);
            EXPECT_EQ(f.codfisc()->text(), QString());
            // The form counts as loaded even without its taxpayer: the id in editing moves from 42
            // to 40 or 41.
            EXPECT_EQ(f.idDelega(), p.idDelega);
        }

        // A form that is not stored: its own message, and nothing changes.
        f.carica(s("42"));
        seam->messaggi.clear();
        f.carica(s("99"));
        EXPECT_EQ(seam->messaggi, QStringList { NonTrovata });
        EXPECT_EQ(f.codfisc()->text(), s("RSSMRA80A01H501U"));
        // The failed load of 99 must leave both the fields and the id on form 42, so the window
        // still refers to the form it shows.
        EXPECT_EQ(f.idDelega(), 42);
        seam->messaggi.clear();
        w->close();
        smaltisci();
    }
}

TEST_F(AperturaFinestre, F23SecondoTitolareCancellatoAvvisaUnaVolta)
{
    // No taxpayer is inserted in this test, so links 55 and 66 both point to nothing. Form 40 has
    // two missing holders and must still give one message; form 41 has no first holder, which is
    // silent, and a missing second one, which is reported.
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2) values (40, 55, 66)"));
    sql(s("insert into deleghef23 (id, idintestazione, idintestazione2) values (41, 0, 66)"));
    FinestraNuovoF23* w = apriNuovo<FinestraNuovoF23>();
    for (const char* id : { "40", "41" }) {
        SCOPED_TRACE(id);
        seam->messaggi.clear();
        w->RecuperoDatiDaDB(QString::fromLatin1(id));
        EXPECT_EQ(seam->messaggi, QStringList { ContribuenteMancante });
        EXPECT_EQ(w->valore(s("codfisc2")), QString());
    }
}
