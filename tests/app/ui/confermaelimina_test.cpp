/*
 * Checks the delete confirmation dialog: its look, its buttons and keys, the row it deletes, and
 * which windows showing a row are closed with it. Most tests go through the local conferma(),
 * which queues an answer, opens the dialog and returns an Esito once it has gone. They then
 * compare the table, the messages gathered in `seam` and the visibility of the windows. The answer
 * has to be queued before the dialog opens, because the opening call blocks. The invalid input
 * test instead fills the dialog's fields itself and calls the Yes action directly.
 */
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/ui/FinestraConfermaElimina.h"
#include "app/ui/FinestreModulo.h"
#include "common/Fixture.h"

namespace {

QPushButton* bottone(QWidget* w, const char* nome) { return w->findChild<QPushButton*>(QString::fromLatin1(nome)); }

// Runs conferma() and, once the dialog is up, `risposta` on it. A dialog
// still open two seconds later is closed so that the test fails instead of
// hanging.
struct Esito {
    bool eliminata = false;
    // Set only by the two-second timer. When true, the answer did not end the dialog, so a false
    // `eliminata` says nothing about that answer.
    bool restavaAperta = false;
};

Esito conferma(const QString& tabella, qint64 id, std::function<void(FinestraConfermaElimina*)> risposta)
{
    Esito e;
    // Fires on the first turn of the loop that the blocking call below starts, when the dialog is
    // already up.
    QTimer::singleShot(0, qApp, [risposta] {
        FinestraConfermaElimina* d = FinestraConfermaElimina::aperta();
        if (d)
            risposta(d);
    });
    QTimer emergenza;
    emergenza.setSingleShot(true);
    // The reference to `e` holds because `emergenza` is declared after it and so destroyed first,
    // and a destroyed timer no longer fires.
    QObject::connect(&emergenza, &QTimer::timeout, qApp, [&e] {
        if (FinestraConfermaElimina* d = FinestraConfermaElimina::aperta()) {
            e.restavaAperta = true;
            // done() and not close(), which this dialog ignores. The 0 is QDialog::Rejected.
            d->done(0);
        }
    });
    emergenza.start(2000);
    e.eliminata = FinestraConfermaElimina::conferma(nullptr, tabella, id);
    return e;
}

} // namespace

class ConfermaEliminaTest : public BancaDatiProva {
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        // The tests delete bank 2, so banks 1 and 3 show whether its neighbours survive. Form 2
        // shares the id with that bank, which would reveal a delete in the wrong table.
        sql(QStringLiteral("insert into banche (id, nome) values (1,'A'),(2,'B'),(3,'C')"));
        sql(QStringLiteral("insert into deleghef24 (id, idintestazione) values (2, 1), (5, 1)"));
    }
    QString banche() { return valoreSql(QStringLiteral("select group_concat(id) from banche")).toString(); }
};

TEST_F(ConfermaEliminaTest, Aspetto)
{
    FinestraConfermaElimina d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Conferma Eliminazione"));
    EXPECT_EQ(d.size(), QSize(300, 130));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* testo = d.findChild<QLabel*>(QStringLiteral("StaticText1"));
    ASSERT_NE(testo, nullptr);
    EXPECT_EQ(testo->text(),
              QStringLiteral("Vuoi davvero eliminare l'elemento selezionato?\nL'operazione è irreversibile..."));
    EXPECT_EQ(testo->geometry(), QRect(20, 14, 260, 65));
    EXPECT_EQ(testo->font().pixelSize(), 12);
    QPushButton* no = bottone(&d, "PushButton1");
    QPushButton* si = bottone(&d, "PushButton2");
    EXPECT_EQ(no->text(), QStringLiteral("No"));
    // The margins match: 211 + 69 = 280 leaves 20 pixels of the 300 on the right, the same as the
    // 20 to the left of the Yes button.
    EXPECT_EQ(no->geometry(), QRect(211, 91, 69, 24));
    // "No" is the default button, so that Enter pressed without thinking deletes nothing.
    EXPECT_TRUE(no->isDefault());
    EXPECT_TRUE(no->font().bold());
    EXPECT_EQ(no->font().pixelSize(), 12);
    EXPECT_EQ(si->text(), QStringLiteral("Sì, elimina"));
    EXPECT_EQ(si->geometry(), QRect(20, 91, 89, 24));
    EXPECT_FALSE(si->isDefault());
    EXPECT_FALSE(si->font().bold());
    EXPECT_EQ(si->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(d.findChildren<QMenuBar*>().isEmpty());
}

TEST_F(ConfermaEliminaTest, SiEliminaSoloQuellaRiga)
{
    const Esito e = conferma(QStringLiteral("banche"), 2, [](FinestraConfermaElimina* d) {
        QTest::mouseClick(bottone(d, "PushButton2"), Qt::LeftButton);
    });
    EXPECT_FALSE(e.restavaAperta);
    EXPECT_TRUE(e.eliminata);
    EXPECT_EQ(banche(), QStringLiteral("1,3"));
    // Form 2 has the same id as the deleted bank and must still be counted.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 2);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_EQ(FinestraConfermaElimina::aperta(), nullptr);
}

TEST_F(ConfermaEliminaTest, NoEInvioNonEliminanoNulla)
{
    const std::pair<const char*, std::function<void(FinestraConfermaElimina*)>> casi[] = {
        {"No", [](FinestraConfermaElimina* d) { QTest::mouseClick(bottone(d, "PushButton1"), Qt::LeftButton); }},
        {"Invio", [](FinestraConfermaElimina* d) { QTest::keyClick(d, Qt::Key_Return); }},
        {"Invio con il fuoco su Sì",
         [](FinestraConfermaElimina* d) {
             // In an ordinary QDialog, Enter presses the focused button when it is an auto-default
             // one. Here it must count as "No" even with the focus on Yes.
             bottone(d, "PushButton2")->setFocus();
             QTest::keyClick(bottone(d, "PushButton2"), Qt::Key_Return);
         }},
    };
    // The cases share one set of rows: each expects all three banks to be left, so the next starts
    // from the same state.
    for (const auto& [nome, risposta] : casi) {
        const Esito e = conferma(QStringLiteral("banche"), 2, risposta);
        EXPECT_FALSE(e.restavaAperta) << nome;
        EXPECT_FALSE(e.eliminata) << nome;
        EXPECT_EQ(banche(), QStringLiteral("1,2,3")) << nome;
    }
}

// Ctrl+W and a close of the window do nothing; Escape answers "No".
TEST_F(ConfermaEliminaTest, CtrlWEChiusuraNonFannoNullaEscapeRispondeNo)
{
    // Starts false, so the test also fails if the answer never runs.
    bool apertaDopo = false;
    const Esito e = conferma(QStringLiteral("banche"), 2, [&apertaDopo](FinestraConfermaElimina* d) {
        QTest::keyClick(d, Qt::Key_W, Qt::ControlModifier);
        d->close();
        // Lets anything the key or close() has posted take effect before the window is looked at.
        QCoreApplication::processEvents();
        apertaDopo = d->isVisible();
        QTest::keyClick(bottone(d, "PushButton1"), Qt::Key_Escape);
    });
    EXPECT_TRUE(apertaDopo);
    EXPECT_FALSE(e.restavaAperta);
    EXPECT_FALSE(e.eliminata);
    EXPECT_EQ(banche(), QStringLiteral("1,2,3"));
}

TEST_F(ConfermaEliminaTest, IngressiNonValidiNonEliminanoNulla)
{
    // SQL added after a valid name, a real table that is not for deleting from, a valid name in
    // capitals and no name at all. The capitals matter because SQLite ignores case in table names,
    // so the statement itself would have reached the real table.
    const QString casi[] = {QStringLiteral("banche where 1=1 --"), QStringLiteral("sqlite_master"), QStringLiteral("BANCHE"),
                            QString()};
    for (const QString& tabella : casi) {
        // Cleared for each case, so that the comparison below sees this refusal alone.
        seam->messaggi.clear();
        FinestraConfermaElimina d;
        d.tabella = tabella;
        d.IdElemento = QStringLiteral("2");
        d.PushButton2_Action();
        EXPECT_FALSE(d.eliminata()) << tabella.toStdString();
        EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Tabella non valida: ") + tabella});
    }
    // conferma() takes a number, so text like this can be tried only by setting the field. Pasted
    // into a where clause, "2 or 1=1" would match every row.
    for (const QString& id : {QStringLiteral("2 or 1=1"), QStringLiteral(""), QStringLiteral("abc")}) {
        seam->messaggi.clear();
        FinestraConfermaElimina d;
        d.tabella = QStringLiteral("banche");
        d.IdElemento = id;
        d.PushButton2_Action();
        EXPECT_FALSE(d.eliminata());
        EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Identificativo non valido: ") + id});
    }
    EXPECT_EQ(banche(), QStringLiteral("1,2,3"));
}

TEST_F(ConfermaEliminaTest, ErroreDelDatabaseMostratoENienteChiuso)
{
    // raise(abort) makes SQLite refuse the delete and report this text, which the message below
    // must carry.
    sql(QStringLiteral("create trigger vietato before delete on banche begin select raise(abort, 'banca in uso'); end"));
    QWidget modulo;
    modulo.show();
    // Registered as showing bank 2, the very row whose delete fails, so it is the window that a
    // successful delete would concern.
    FinestreModulo::registra(&modulo, QStringLiteral("banche"), [] { return qint64(2); });
    const Esito e = conferma(QStringLiteral("banche"), 2, [](FinestraConfermaElimina* d) {
        QTest::mouseClick(bottone(d, "PushButton2"), Qt::LeftButton);
    });
    // The dialog does end after the failure. What must stay open is the window showing the row.
    EXPECT_FALSE(e.restavaAperta);
    EXPECT_FALSE(e.eliminata);
    // The sentence of the failed delete first, then the engine's text.
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Eliminazione non riuscita: banca in uso")});
    EXPECT_EQ(banche(), QStringLiteral("1,2,3"));
    EXPECT_TRUE(modulo.isVisible());
}

TEST_F(ConfermaEliminaTest, ChiudeSoloLaFinestraCheMostraLaRiga)
{
    QWidget f24Mostrato, f24Altro, f23StessoId, nuovo;
    // Only the first window matches both the table and id 5. The others differ by id, by table, or
    // have id 0.
    const std::pair<QWidget*, std::pair<const char*, qint64>> finestre[] = {
        {&f24Mostrato, {"deleghef24", 5}}, {&f24Altro, {"deleghef24", 2}},
        {&f23StessoId, {"deleghef23", 5}}, {&nuovo, {"deleghef24", 0}}};
    for (const auto& [w, mostra] : finestre) {
        w->show();
        // A plain copy, because a structured binding cannot be captured by a lambda in C++17, and
        // the lambda is called after this turn of the loop.
        const qint64 id = mostra.second;
        FinestreModulo::registra(w, QString::fromLatin1(mostra.first), [id] { return id; });
    }
    const Esito e = conferma(QStringLiteral("deleghef24"), 5, [](FinestraConfermaElimina* d) {
        QTest::mouseClick(bottone(d, "PushButton2"), Qt::LeftButton);
    });
    EXPECT_TRUE(e.eliminata);
    EXPECT_FALSE(f24Mostrato.isVisible());
    EXPECT_TRUE(f24Altro.isVisible());
    EXPECT_TRUE(f23StessoId.isVisible());
    EXPECT_TRUE(nuovo.isVisible());

    // Deleting a bank, or a row that is not there, closes no form window.
    for (auto [tabella, id] : {std::pair{"banche", qint64(1)}, std::pair{"deleghef24", qint64(99)}}) {
        conferma(QString::fromLatin1(tabella), id, [](FinestraConfermaElimina* d) {
            QTest::mouseClick(bottone(d, "PushButton2"), Qt::LeftButton);
        });
        // The first window is left out because the delete above has already closed it.
        EXPECT_TRUE(f24Altro.isVisible() && f23StessoId.isVisible() && nuovo.isVisible()) << tabella;
    }
}
