// The keyboard is never lost: after a dialog, a message or a window of the
// program has gone, a window of the program is active again (the one it
// showed over, else the one active last), as a window manager would make
// it; and Escape closes or answers the windows that offer no other key.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/ui/FinestraChiusura.h"
#include "app/ui/FinestraConfermaElimina.h"
#include "app/ui/FinestraInfo.h"
#include "app/ui/InterazioneQt.h"
#include "app/ui/RegolaAttivazione.h"
#include "backup/CopiaArchivio.h"
#include "backup/ui/EseguiBackUp.h"
#include "backup/ui/EseguiRipristino.h"
#include "common/Fixture.h"
#include "common/PassiAttivazione.h"
#include "forms/f23/ui/FinestraNuovoF23.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24elements/ui/FinestraNuovoF24EI.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"
#include "import/ui/FinestraImportazione.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ControlloVersione.h"
#include "registers/ui/AiutoPiva.h"
#include "registers/ui/FinestraElencoBanche.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"

namespace {

using PassiAttivazione::Passo;
using PassiAttivazione::percorri;
using PassiAttivazione::porta;

// The real dialogs, but the file to restore is chosen without a dialog.
class InterazioneConFile : public InterazioneQt {
public:
    // Handed back for every request to open a file. The restore step sets it before pressing the
    // button, so that step has no file dialog to drive.
    QString file;
    QString fileDaAprire(QWidget*, const QString&, const QString&, const QString&) override { return file; }
};

template <class W = QPushButton>
W* figlio(const QWidget* w, const char* nome)
{
    // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void. A
    // name that is not found is reported, and the null pointer is still returned.
    W* c = w->findChild<W*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// Once a window of `tipo` is open and active, runs `risposta` on it (from
// inside the loop that waits for it).
template <class D>
void quandoAperta(std::function<D*()> aperta, std::function<void(D*)> risposta)
{
    // The zero timer fires only once an event loop runs. Call this before the call that opens the
    // window and blocks: the timer then fires inside that call's own loop, where `aperta` can find
    // the window. Both functions are moved into the lambda because it runs after this one has
    // returned.
    QTimer::singleShot(0, qApp, [aperta = std::move(aperta), risposta = std::move(risposta)] {
        D* d = aperta();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        risposta(d);
    });
}

// Escape as the user presses it: to the control with the focus.
void escape(QWidget* finestra)
{
    // The focused control is used only if it sits in `finestra`. With the focus elsewhere, or
    // nowhere, the key goes to the window itself. A key that a control ignores is passed on by Qt
    // to its parents, so Escape can still reach the window.
    QWidget* fuoco = QApplication::focusWidget();
    QTest::keyClick(fuoco && fuoco->window() == finestra ? fuoco : finestra, Qt::Key_Escape);
}

// Registers the interaction with the real dialogs for the length of each test, and gives the
// backup steps a desktop folder inside the temporary directory.
class AttivazioneProva : public BancaDatiProva {
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        RegolaAttivazione::installa();
        auto vera = std::make_unique<InterazioneConFile>();
        // The raw pointer is taken before ownership moves into imposta(), so that a test can still
        // set `file`. It must not be used once TearDown has put the earlier interaction back.
        m_vera = vera.get();
        m_registrata = Interazione::imposta(std::move(vera));
        m_scrivania = m_tmp.path() + QStringLiteral("/Scrivania");
        QDir().mkpath(m_scrivania);
        QDir().mkpath(cartellaConfig());
        // The XDG user directories file, naming the temporary folder as the desktop. Both folders
        // are made first, since opening a file for writing does not create its directory. The file
        // is flushed and closed when `f` goes out of scope, before the test body starts.
        QFile f(cartellaConfig() + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("XDG_DESKTOP_DIR=\"" + m_scrivania.toUtf8() + "\"\n");
    }
    void TearDown() override
    {
        // The reverse of SetUp: the windows close while the real interaction and the base fixture
        // are still in place, then the earlier interaction returns, and the base is taken down
        // last.
        chiudiTutte();
        Interazione::imposta(std::move(m_registrata));
        BancaDatiProva::TearDown();
    }
    static void chiudiTutte(const QWidget* tranne = nullptr)
    {
        // topLevelWidgets() returns a list of its own, so closing windows does not disturb the
        // loop. Hidden windows are skipped, and with `tranne` null no visible one is spared.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != tranne && w->isVisible())
                w->close();
        // A window that deletes itself on close only posts a deferred delete, which
        // processEvents() does not carry out. Sending those events here destroys such windows now
        // instead of leaving them for a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qint64 banca()
    {
        // Each deletion step adds its own row, so it does not depend on whether an earlier step
        // deleted one. The new id is read back as the highest in the table.
        sql(QStringLiteral("insert into banche (nome) values ('Banca di prova')"));
        return valoreSql(QStringLiteral("select max(id) from banche")).toLongLong();
    }
    // A form window opened as the navigation opens it, with a tax code.
    template <class F>
    static F* moduloConCodice(F* f)
    {
        // The form must already have been opened by the caller: this waits for it to become
        // active, then fills the tax code and hands the same window back.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        figlio<QLineEdit>(f, "codfisc")->setText(QStringLiteral("RSSMRA80A01H501U"));
        return f;
    }

    InterazioneConFile* m_vera = nullptr;
    // What imposta() returned in SetUp, held here so that TearDown can register it again.
    std::unique_ptr<Interazione> m_registrata;
    QString m_scrivania;
};

TEST_F(AttivazioneProva, DopoOgniPassoUnaFinestraDelProgrammaEAttiva)
{
    // Declared before the walk and alive until after it, because the texts it gathers over all the
    // steps are compared at the end.
    PassiAttivazione::RispostaAiMessaggi messaggi;
    // Builds a step for one button of the confirmation: "PushButton1" is No and "PushButton2" is
    // Yes. The click is queued before conferma(), which does not return until the dialog is
    // answered. The inner lambda copies `pulsante` because it runs after this one has returned.
    // The result is the list, the window the dialog was shown over.
    const auto confermaElimina = [this](const char* pulsante) {
        return [this, pulsante](QWidget*) -> QWidget* {
            const qint64 id = banca();
            QWidget* lista = FinestraElencoBanche::istanza();
            EXPECT_TRUE(porta(lista));
            quandoAperta<FinestraConfermaElimina>(&FinestraConfermaElimina::aperta, [pulsante](FinestraConfermaElimina* d) {
                QTest::mouseClick(figlio(d, pulsante), Qt::LeftButton);
            });
            FinestraConfermaElimina::conferma(lista, QStringLiteral("banche"), id);
            return lista;
        };
    };
    // `f` is the function that opens the form, not the form itself, so the window is created only
    // when the step runs. The parameter is generic because each form has its own window type. The
    // form is expected to go once stored, so the step returns the window it started from.
    const auto archivia = [](auto* f, const char* pulsante) {
        return [f, pulsante](QWidget* base) -> QWidget* {
            QTest::mouseClick(figlio(moduloConCodice(f()), pulsante), Qt::LeftButton);
            return base;
        };
    };
    // `auto*` accepts only a pointer, hence the unary plus before the lambdas passed in below: it
    // turns a lambda without captures into a plain function pointer.
    const auto ctrlW = [](auto* apri) {
        return [apri](QWidget* base) -> QWidget* {
            QWidget* w = apri();
            EXPECT_TRUE(porta(w));
            QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
            EXPECT_FALSE(w->isVisible());
            return base;
        };
    };
    const Passo passi[] = {
        {"Conferma Eliminazione: No", confermaElimina("PushButton1")},
        {"Conferma Eliminazione: Sì, elimina", confermaElimina("PushButton2")},
        {"scelta della banca chiusa",
         [](QWidget*) -> QWidget* {
             FinestraNuovoF24* f = FinestraNuovoF24::apriPerNuovo();
             EXPECT_TRUE(QTest::qWaitForWindowActive(f));
             // The click has to be queued first, since scegli() holds the step until the dialog is
             // gone.
             quandoAperta<FinestraElencoBancheSel>(&FinestraElencoBancheSel::aperta, [](FinestraElencoBancheSel* s) {
                 QTest::mouseClick(figlio(s, "PushButton1"), Qt::LeftButton);
             });
             FinestraElencoBancheSel::scegli(f, QString());
             return f;
         }},
        {"Aiuto: OK",
         [](QWidget*) -> QWidget* {
             FinestraNuovoF24* f = FinestraNuovoF24::apriPerNuovo();
             EXPECT_TRUE(QTest::qWaitForWindowActive(f));
             QTest::mouseClick(figlio(f, "PushButton5"), Qt::LeftButton);
             // No queued answer is needed here: the click on the form returns with the help window
             // still open, so it can be fetched and clicked directly.
             AiutoPiva* aiuto = AiutoPiva::aperta();
             EXPECT_TRUE(aiuto && QTest::qWaitForWindowActive(aiuto));
             QTest::mouseClick(figlio(aiuto, "PushButton1"), Qt::LeftButton);
             return f;
         }},
        {"About: Chiudi",
         [](QWidget* base) -> QWidget* {
             FinestraInfo* info = FinestraInfo::istanza();
             EXPECT_TRUE(porta(info));
             QTest::mouseClick(figlio(info, "BevelButton4"), Qt::LeftButton);
             return base;
         }},
        {"ripristino riuscito: il messaggio e poi la sua finestra",
         [this](QWidget* base) -> QWidget* {
             QString errore;
             // A real backup is written to the temporary desktop first, and its path is given to
             // the interaction, so that the restore finds an archive when it asks for a file.
             EXPECT_EQ(CopiaArchivio::eseguiBackup(m_scrivania, QStringLiteral("copia.backup"), true, &errore),
                       CopiaArchivio::EsitoBackup::Eseguito)
                 << errore.toStdString();
             m_vera->file = QDir(m_scrivania).filePath(QStringLiteral("copia.backup"));
             // The window may be destroyed by its own button. QPointer then becomes null, and the
             // check below accepts either a window that is gone or one that is hidden.
             const QPointer<EseguiRipristino> r = EseguiRipristino::istanza();
             EXPECT_TRUE(porta(r));
             QTest::mouseClick(figlio(r, "PushButton2"), Qt::LeftButton);
             EXPECT_TRUE(!r || !r->isVisible());
             return base;
         }},
        {"BackUp: Esegui",
         [](QWidget* base) -> QWidget* {
             const QPointer<EseguiBackUp> b = EseguiBackUp::istanza();
             EXPECT_TRUE(porta(b));
             // Not the name used by the restore step, so that the two steps do not share a file.
             figlio<QLineEdit>(b, "NomeFileBackUp")->setText(QStringLiteral("altra.backup"));
             QTest::mouseClick(figlio(b, "PushButton2"), Qt::LeftButton);
             EXPECT_TRUE(!b || !b->isVisible());
             return base;
         }},
        {"Archivia: F24", archivia(&FinestraNuovoF24::apriPerNuovo, "BottoneArchivia")},
        {"Archivia: F24 semplificato", archivia(&FinestraNuovoF24Sempl::apriPerNuovo, "BottoneArchivia")},
        {"Archivia: F24 elementi identificativi", archivia(&FinestraNuovoF24EI::apri, "BottoneArchivia")},
        {"Archivia: F23", archivia(&FinestraNuovoF23::apriPerNuovo, "BottoneArchivia")},
        {"Archivia: anagrafica",
         [](QWidget* base) -> QWidget* {
             const QPointer<FinestraNuovaAnagrafica> a = FinestraNuovaAnagrafica::istanza();
             EXPECT_TRUE(porta(a));
             figlio<QLineEdit>(a, "codfisc")->setText(QStringLiteral("VRDLGI70B02F205X"));
             QTest::mouseClick(figlio(a, "PushButton1"), Qt::LeftButton);
             EXPECT_TRUE(!a || !a->isVisible());
             return base;
         }},
        {"Ctrl+W: modulo", ctrlW(+[]() -> QWidget* { return FinestraNuovoF24::apriPerNuovo(); })},
        {"Ctrl+W: elenco", ctrlW(+[]() -> QWidget* { return FinestraElencoF24::istanza(); })},
        {"Ctrl+W: importazione", ctrlW(+[]() -> QWidget* { return FinestraImportazione::istanza(); })},
    };
    // Up to here the table holds only functions: no window has been opened and no row added. The
    // steps run inside this call.
    percorri(passi);
    // The restore told it had succeeded, and nothing else was said.
    EXPECT_EQ(messaggi.testi, QStringList{QStringLiteral("Ripristino avvenuto correttamente")});
}

// Escape closes About and "Aiuto", answers "No" on the delete confirmation
// and "Annulla" on the quit question; the window beneath is active again.
TEST_F(AttivazioneProva, EscapeChiudeOppureRispondeNo)
{
    const Passo passi[] = {
        {"About",
         [](QWidget* base) -> QWidget* {
             const QPointer<FinestraInfo> info = FinestraInfo::istanza();
             EXPECT_TRUE(porta(info));
             escape(info);
             EXPECT_TRUE(!info || !info->isVisible());
             return base;
         }},
        {"Aiuto",
         [](QWidget*) -> QWidget* {
             FinestraNuovoF24* f = FinestraNuovoF24::apriPerNuovo();
             EXPECT_TRUE(QTest::qWaitForWindowActive(f));
             QTest::mouseClick(figlio(f, "PushButton5"), Qt::LeftButton);
             const QPointer<AiutoPiva> aiuto = AiutoPiva::aperta();
             EXPECT_TRUE(aiuto && QTest::qWaitForWindowActive(aiuto));
             escape(aiuto);
             EXPECT_TRUE(!aiuto || !aiuto->isVisible());
             return f;
         }},
        {"Conferma Eliminazione",
         [this](QWidget*) -> QWidget* {
             const qint64 id = banca();
             QWidget* lista = FinestraElencoBanche::istanza();
             EXPECT_TRUE(porta(lista));
             // Written from inside the dialog's loop. The reference is still valid there because
             // conferma() has not returned yet.
             bool restava = false;
             quandoAperta<FinestraConfermaElimina>(&FinestraConfermaElimina::aperta,
                                                   [&restava](FinestraConfermaElimina* d) {
                                                       // Escape may destroy the dialog, so it is looked at
                                                       // afterwards only through a QPointer.
                                                       const QPointer<FinestraConfermaElimina> c(d);
                                                       escape(d);
                                                       // Still open: answered here, so that the test goes on.
                                                       restava = c && c->isVisible();
                                                       if (restava)
                                                           QTest::mouseClick(figlio(d, "PushButton1"), Qt::LeftButton);
                                                   });
             // A false result alone would not prove that Escape works, because the fallback click
             // on "No" gives false as well. `restava` tells the two apart, and the count shows
             // that the row is still there.
             EXPECT_FALSE(FinestraConfermaElimina::conferma(lista, QStringLiteral("banche"), id));
             EXPECT_FALSE(restava);
             EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from banche where id = %1").arg(id)).toInt(), 1);
             return lista;
         }},
        {"domanda di uscita",
         [](QWidget* base) -> QWidget* {
             FinestraPrincipale* principale = FinestraPrincipale::istanza();
             bool restava = false;
             // The question is found as the active modal widget, so it arrives as a plain QWidget
             // and is cast to QMessageBox when its buttons are needed.
             quandoAperta<QWidget>(&QApplication::activeModalWidget, [&restava](QWidget* d) {
                 const QPointer<QWidget> domanda(d);
                 escape(d);
                 restava = domanda && domanda->isVisible();
                 if (restava) // "Annulla", so that the test goes on
                     QTest::mouseClick(qobject_cast<QMessageBox*>(d)->buttons().constLast(), Qt::LeftButton);
             });
             // Over the window that is active, as the quit command asks it.
             EXPECT_TRUE(principale->Event_CancelClose(false)); // "Annulla": the program stays
             EXPECT_FALSE(restava);
             // No answer is queued any more, so a question asked by this close() would find nobody
             // to reply. The flag is global and is lowered at once, so that it does not carry over
             // into other tests.
             ForzaQuit = true;
             principale->close();
             ForzaQuit = false;
             return base;
         }},
    };
    percorri(passi);
}

} // namespace
