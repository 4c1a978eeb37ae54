// Every list and grid that shows cut cells whole: a cell cut by its column
// shows its whole text as a tooltip, read as plain text ("<b>" and "&" as
// typed, a line break kept); a cell that fits shows none. One table over the
// views that carry the shared delegate.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "app/ui/ListaPigra.h"
#include "app/ui/TestoTagliato.h"
#include "common/Fixture.h"
#include "import/ui/FinestraImportazione.h"
#include "import/ui/FinestraImportazioneF24Sempl.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "registers/ArchivioBanche.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "support/ui/FinestraFeedback.h"

namespace {

// The tag and the ampersand are there to be lost if the tooltip were read as rich text. Keep
// single quotes and tabs out of this text: the cases paste it into SQL literals and into a
// tab-separated import file.
const QString Lungo = QStringLiteral(
    "<b>Rossi</b> & Bianchi Costruzioni Generali Societa a responsabilita limitata di una citta molto lontana");

// A view showing one cut cell and one that fits.
struct Celle {
    // Not owned here. The two indexes belong to this view's model and are good only while its rows
    // stay put.
    QAbstractItemView* vista = nullptr;
    QModelIndex tagliata;
    QModelIndex intera;
};

// Sends the tooltip request a hovering mouse makes over a cell; the text
// shown, as plain text, or nothing when no tooltip shows.
std::optional<QString> suggerimento(QAbstractItemView* vista, const QModelIndex& indice)
{
    // The tooltip of an earlier cell would pass for this one's, and hideText does not always hide
    // it at once, so the wait comes before the request.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000));
    // visualRect is in viewport coordinates, and the viewport is where an item view receives its
    // mouse and help events, so the request goes there.
    const QPoint p = vista->visualRect(indice).center();
    QHelpEvent e(QEvent::ToolTip, p, vista->viewport()->mapToGlobal(p));
    QApplication::sendEvent(vista->viewport(), &e);
    if (!QToolTip::isVisible())
        return std::nullopt;
    // Turns the tooltip's HTML into what the user reads. Escaped text such as &lt;b&gt; comes out
    // as <b>; a tag left unescaped would vanish and the comparison would fail.
    QTextDocument d;
    d.setHtml(QToolTip::text());
    return d.toPlainText();
}

// One row; `grassetto`: in bold, as a ticket list shows what is unread.
QTreeWidget* conRiga(QTreeWidget* l, const QStringList& testi, bool grassetto = false)
{
    // Removes whatever the window or an earlier case put in the list, so the new row is row 0.
    l->clear();
    auto* r = new QTreeWidgetItem(l, testi);
    // The flag sits in the loop condition, so without it no font is touched. Bold letters are
    // usually wider: a text measured in the normal font could seem to fit while its bold drawing
    // is cut.
    for (int k = 0; grassetto && k < testi.size(); ++k) {
        QFont f = r->font(k);
        f.setBold(true);
        r->setFont(k, f);
    }
    return l;
}

} // namespace

class TestoTagliatoTest : public BancaDatiProva {
public:
    // A public way to sql() for the case table, whose lambdas hold the fixture as a
    // TestoTagliatoTest&. A derived test class cannot reach protected members through such a
    // reference.
    void esegui(const QString& istruzione) { sql(istruzione); }

protected:
    void TearDown() override
    {
        QToolTip::hideText();
        QApplication::closeAllWindows();
        // Windows that delete themselves on closing do so through a posted event. It is delivered
        // here, so they are gone before the base class takes the test database down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }
    static void mostra(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
    }
public:
    // An import window with one line read from a file: tax code, the long
    // text, a short name.
    Celle importazione(FinestraImportazioneComune* w)
    {
        const QString percorso = m_tmp.filePath(QStringLiteral("importa.txt"));
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Tabs part the three fields. The long text and the name are then looked for in model
        // columns 1 and 2, counted from 0.
        f.write("RSSMRA80A01H501U\t" + Lungo.toLatin1() + "\tAnna\n");
        f.close();
        mostra(w);
        w->resize(1000, 400);
        // Queued before the click, because the button's action asks for the file.
        seam->file.push_back(percorso);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("PushButton6")), Qt::LeftButton);
        auto* l = w->findChild<QTableView*>(QStringLiteral("ListaInseriti"));
        // The row may arrive after the click has returned, so the wait runs up to a minute.
        EXPECT_TRUE(QTest::qWaitFor([l] { return l->model()->rowCount() >= 1; }, 60000));
        QApplication::processEvents();
        return { l, l->model()->index(0, 1), l->model()->index(0, 2) };
    }
};

TEST_F(TestoTagliatoTest, UnaCellaTagliataMostraTuttoIlTestoComeTestoSemplice)
{
    // Each view is built by prepara, which the loop calls only after emptying the tables. Building
    // them all up front would mix rows and windows of different cases.
    const struct {
        const char* vista;
        std::function<Celle(TestoTagliatoTest&)> prepara;
        QString atteso; // the cut cell's tooltip
    } casi[] = {
        { "lista di righe (banche)",
            [](TestoTagliatoTest& t) {
                t.esegui(QStringLiteral("insert into banche (id, nome, agenzia) values (1, '%1', '2')").arg(Lungo));
                auto* l = new ListaPigra;
                // The list has no parent and no other owner; this attribute lets closeAllWindows
                // get rid of it.
                l->setAttribute(Qt::WA_DeleteOnClose);
                l->resize(300, 200);
                l->mostra(ArchivioBanche::elenco());
                // 120 pixels are too few for the long name, while the one-character branch fits in
                // its own column.
                l->header()->resizeSection(0, 120);
                mostra(l);
                return Celle { l, l->model()->index(0, 0), l->model()->index(0, 1) };
            },
            Lungo },
        { "selettore delle banche",
            [](TestoTagliatoTest& t) {
                t.esegui(QStringLiteral("insert into banche (id, nome, agenzia) values (1, '%1', '2')").arg(Lungo));
                FinestraElencoBancheSel* s = FinestraElencoBancheSel::istanza();
                s->RiempiElenco(QString());
                mostra(s);
                auto* l = s->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
                return Celle { l, l->model()->index(0, 0), l->model()->index(0, 1) };
            },
            Lungo },
        { "elenco dei modelli archiviati",
            [](TestoTagliatoTest& t) {
                t.esegui(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Rossi')"));
                // The form refers to the taxpayer just inserted through idintestazione = 1. The
                // long text goes into annotazioni, which the list shows in column 2.
                t.esegui(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata, annotazioni) "
                                     "values (1, 1, '17122022', '%1')").arg(Lungo));
                FinestraElencoF24* w = FinestraElencoF24::istanza();
                mostra(w);
                auto* l = w->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
                EXPECT_TRUE(QTest::qWaitFor([l] { return l->model()->rowCount() >= 1; }, 60000));
                return Celle { l, l->model()->index(0, 2), l->model()->index(0, 0) };
            },
            Lungo },
        { "moduli F24 del contribuente",
            [](TestoTagliatoTest&) {
                FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::istanza();
                mostra(w);
                // The row is put in by hand after the window is shown, so nothing the window does
                // while opening can wipe it. No stored form is needed.
                QTreeWidget* l = conRiga(w->findChild<QTreeWidget*>(QStringLiteral("ListaF24")),
                    { QStringLiteral("17122022"), Lungo });
                return Celle { l, l->model()->index(0, 1), l->model()->index(0, 0) };
            },
            Lungo },
        { "moduli F23 del contribuente",
            [](TestoTagliatoTest&) {
                FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::istanza();
                mostra(w);
                QTreeWidget* l = conRiga(w->findChild<QTreeWidget*>(QStringLiteral("ListaF23")),
                    { QStringLiteral("17122022"), Lungo });
                return Celle { l, l->model()->index(0, 1), l->model()->index(0, 0) };
            },
            Lungo },
        { "richieste di assistenza",
            [](TestoTagliatoTest&) {
                FinestraFeedback* f = FinestraFeedback::istanza();
                mostra(f);
                // The bold case: the row is drawn as unread, and the cut must be judged by that
                // wider font.
                QTreeWidget* l = conRiga(f->ListaRichieste, { QStringLiteral("2023-01-01"), Lungo, QStringLiteral("1") }, true);
                return Celle { l, l->model()->index(0, 1), l->model()->index(0, 0) };
            },
            Lungo },
        { "richiesta su due righe",
            [](TestoTagliatoTest&) {
                FinestraFeedback* f = FinestraFeedback::istanza();
                mostra(f);
                // Both words are short: what hides part of the text is the line break, and the
                // tooltip must keep it.
                QTreeWidget* l = conRiga(
                    f->ListaRichieste, { QStringLiteral("2023-01-01"), QStringLiteral("due\nrighe"), QStringLiteral("1") });
                return Celle { l, l->model()->index(0, 1), l->model()->index(0, 0) };
            },
            QStringLiteral("due\nrighe") },
        { "risposte di assistenza",
            [](TestoTagliatoTest&) {
                FinestraFeedback* f = FinestraFeedback::istanza();
                mostra(f);
                QTreeWidget* l = conRiga(f->Listarisposte, { QStringLiteral("Cliente"), Lungo, QStringLiteral("1") });
                return Celle { l, l->model()->index(0, 1), l->model()->index(0, 0) };
            },
            Lungo },
        { "mittente lungo di una risposta",
            [](TestoTagliatoTest&) {
                FinestraFeedback* f = FinestraFeedback::istanza();
                mostra(f);
                // Here the cut is in the first column and the text that fits is beside it, the
                // reverse of the other lists in this window.
                QTreeWidget* l = conRiga(f->Listarisposte,
                    { QStringLiteral("Un mittente dal nome lunghissimo"), QStringLiteral("x"), QStringLiteral("1") }, true);
                return Celle { l, l->model()->index(0, 0), l->model()->index(0, 1) };
            },
            QStringLiteral("Un mittente dal nome lunghissimo") },
        { "importazione F23",
            [](TestoTagliatoTest& t) { return t.importazione(FinestraImportazione::istanza()); }, Lungo },
        { "importazione F24 semplificati",
            [](TestoTagliatoTest& t) { return t.importazione(FinestraImportazioneF24Sempl::istanza()); }, Lungo },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.vista);
        // Cases insert rows under fixed ids such as 1, which would clash with those of the case
        // before. Forms go before the taxpayers they refer to.
        sql(QStringLiteral("delete from banche"));
        sql(QStringLiteral("delete from deleghef24"));
        sql(QStringLiteral("delete from intestazioni"));
        const Celle celle = c.prepara(*this);
        ASSERT_NE(celle.vista, nullptr);
        ASSERT_TRUE(celle.tagliata.isValid());
        EXPECT_EQ(suggerimento(celle.vista, celle.tagliata), std::optional<QString>(c.atteso));
        EXPECT_EQ(suggerimento(celle.vista, celle.intera), std::nullopt);
        QToolTip::hideText();
        // Several cases share a window through istanza(), FinestraFeedback for one. Closing it and
        // delivering pending deletions keeps one case's window from standing in the way of the
        // next.
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
