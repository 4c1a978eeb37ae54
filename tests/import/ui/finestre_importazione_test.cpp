// The two import windows: reading files into the grid, emptying it, the
// store with its messages, progress and "Annulla", and the instructions.
#include <algorithm>
#include <QApplication>
#include <QProcess>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QTableView>
#include <QMessageBox>
#include <QToolTip>
#include <QWindow>
#include <QHelpEvent>
#include <QMenuBar>
#include <QAction>
#include <QtTest/QTest>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

#include "app/LavoroInSfondo.h"
#include "applicazione/ui/App.h"
#include "app/appoggioSQLite.h"
#include "app/ui/ListaPigra.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/InterazioneQt.h"
#include "app/ui/LavoroSuArchivio.h"
#include "common/Fixture.h"
#include "import/Importazione.h"
#include "import/ModelloImportazione.h"
#include "app/ui/TestoTagliato.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "support/ControlloVersione.h"
#include "support/InvioMailGlob.h"
#include "import/LettoreImportazione.h"
#include "import/ui/AiutoImportazione.h"
#include "import/ui/FinestraImportazione.h"
#include "import/ui/FinestraImportazioneF24Sempl.h"

namespace
{

// The controls both windows share, looked up by name.
struct Vista {
    FinestraImportazioneComune* finestra;
    QTableView* lista;
    QPushButton* importa;
    QPushButton* azzera;
    QPushButton* apri;
    QPushButton* istruzioni;
    QProgressBar* barra;
    QPushButton* annulla;
    int colonne; // at opening
};

template <class T> T* controllo(const QWidget* w, const char* nome)
{
    T* c = w->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

Vista vista(FinestraImportazioneComune* w, int colonne)
{
    return {w,
            controllo<QTableView>(w, "ListaInseriti"),
            controllo<QPushButton>(w, "PushButton1"),
            controllo<QPushButton>(w, "PushButton2"),
            controllo<QPushButton>(w, "PushButton6"),
            controllo<QPushButton>(w, "PushButton3"),
            controllo<QProgressBar>(w, "BarraDiProgresso"),
            controllo<QPushButton>(w, "BottoneAnnulla"),
            colonne};
}

// A gate a worker waits at until the test opens it; `dentro` counts the
// arrivals.
struct Cancello {
    std::mutex mutex;
    std::condition_variable cv;
    bool rilasciata = false;
    std::atomic<int> dentro{0};

    void attraversa()
    {
        ++dentro;
        std::unique_lock<std::mutex> blocca(mutex);
        cv.wait(blocca, [&] { return rilasciata; });
    }
    void rilascia()
    {
        {
            const std::lock_guard<std::mutex> blocca(mutex);
            rilasciata = true;
        }
        cv.notify_all();
    }
};

class FinestreImportazioneProva : public BancaDatiProva
{
protected:
    void TearDown() override
    {
        Importazione::impostaPassoDiProva({});
        for (const std::shared_ptr<Cancello>& c : m_fermi)
            c->rilascia();
        Importazione::impostaGuastoDiProva(0);
        LettoreImportazione::impostaLetturaDiProva({});
        InvioMailGlob::azzera();
        // The work the test left behind ends before its data folder goes.
        EXPECT_TRUE(lavoriConclusi());
        ForzaQuit = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        ForzaQuit = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }

    // Waits for the reading or the store under way to end.
    static void attendi(const Vista& v)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !v.finestra->inArchiviazione() && !v.finestra->inLettura(); },
                                    120000));
    }
    static int righeGriglia(const Vista& v) { return v.lista->model()->rowCount(); }
    static QString cella(const Vista& v, int r, int c)
    {
        return v.lista->model()->index(r, c).data().toString();
    }
    static void importa(const Vista& v)
    {
        v.importa->click();
        attendi(v);
    }
    // The next store is held on its worker once its row `riga` (counted
    // from 1) is stored and its progress told, until the gate is released:
    // it can neither go on nor end meanwhile.
    std::shared_ptr<Cancello> fermaArchiviazione(int riga)
    {
        auto c = std::make_shared<Cancello>();
        m_fermi.push_back(c);
        Importazione::impostaPassoDiProva([c, riga](int fatte) {
            if (fatte == riga)
                c->attraversa();
        });
        return c;
    }
    // Waits for the store held at `riga` to show it: that row current in the
    // grid and the bar at its tenth.
    static bool mostraRiga(const Vista& v, const Cancello& fermo, int riga)
    {
        return QTest::qWaitFor(
            [&] {
                return fermo.dentro > 0 && v.lista->selectionModel()->currentIndex().row() == riga - 1
                    && v.barra->value() == riga / 10;
            },
            30000);
    }
    static int rigaCorrente(const Vista& v) { return v.lista->selectionModel()->currentIndex().row(); }
    // Waits for every reading and store to have ended and its end to have
    // reached its window (or been dropped with it).
    static bool lavoriConclusi()
    {
        return QTest::qWaitFor(
            [] { return LavoroInSfondo::attivi() == 0 && LavoroInSfondo::nonConsegnati() == 0; }, 60000);
    }

    // Both windows, freshly opened.
    QList<Vista> finestre()
    {
        auto* f23 = FinestraImportazione::istanza();
        auto* f24 = FinestraImportazioneF24Sempl::istanza();
        f23->show();
        f24->show();
        return {vista(f23, 25), vista(f24, 18)};
    }

    QString file(const QByteArray& contenuto)
    {
        const QString percorso = m_tmp.filePath(QStringLiteral("import%1.txt").arg(++m_file));
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        return percorso;
    }
    void apri(const Vista& v, const QByteArray& contenuto)
    {
        seam->file.push_back(file(contenuto));
        QTest::mouseClick(v.apri, Qt::LeftButton);
        attendi(v);
    }
    static QByteArray righe(int n, int campi, const QByteArray& prefisso = "CF")
    {
        QByteArray b;
        for (int i = 0; i < n; ++i) {
            QList<QByteArray> c;
            c << prefisso + QByteArray::number(i % 7);
            for (int k = 1; k < campi; ++k)
                c << "v" + QByteArray::number(k);
            b += c.join('\t') + "\r\n";
        }
        return b;
    }
    static QStringList intestazioni(const QTableView* l)
    {
        QStringList h;
        for (int k = 0; k < l->model()->columnCount(); ++k)
            h << l->model()->headerData(k, Qt::Horizontal).toString();
        return h;
    }

    int m_file = 0;
    std::vector<std::shared_ptr<Cancello>> m_fermi;
};

TEST_F(FinestreImportazioneProva, LetturaDeiFileNellaGriglia)
{
    const QStringList attese[] = {FinestraImportazione::intestazioni(), FinestraImportazioneF24Sempl::intestazioni()};
    int i = 0;
    for (const Vista& v : finestre()) {
        SCOPED_TRACE(v.colonne);
        EXPECT_EQ(intestazioni(v.lista), attese[i++]);
        EXPECT_EQ(v.finestra->x(), 0);
        EXPECT_EQ(v.finestra->width(), qMax(645, QGuiApplication::primaryScreen()->geometry().width()));
        EXPECT_EQ(v.lista->width(), v.finestra->centralWidget()->width() - 31);
        // The store and clear buttons keep their distance to the right edge,
        // but never over "Apri file" and "Istruzioni".
        for (int larghezza : {645, 1000, 1300}) {
            v.finestra->resize(larghezza, 360);
            const int dx = v.finestra->centralWidget()->width() - 645;
            for (const QPushButton* b : {v.importa, v.azzera})
                for (const QPushButton* fermo : {v.apri, v.istruzioni})
                    EXPECT_FALSE(b->geometry().intersects(fermo->geometry())) << larghezza;
            EXPECT_EQ(v.importa->x(), dx >= 627 ? 20 + dx : 20) << larghezza;
            EXPECT_EQ(v.barra->geometry().right(), v.finestra->centralWidget()->width() - 21) << larghezza;
        }

        // Cancelling the dialog changes nothing; the dialog offers text files.
        QTest::mouseClick(v.apri, Qt::LeftButton);
        EXPECT_EQ(righeGriglia(v), 0);
        ASSERT_FALSE(seam->filtriFile.isEmpty());
        EXPECT_TRUE(seam->filtriFile.last().contains(QStringLiteral("*.txt"))) << seam->filtriFile.last().toStdString();
        EXPECT_TRUE(seam->filtriFile.last().contains(QStringLiteral("*.tsv"))) << seam->filtriFile.last().toStdString();

        // Mac Roman, a short line, 27 fields, a blank line skipped.
        QByteArray b = "\x88\t\x8F\t\xE0\n\nb\t\tc\n";
        for (int k = 0; k < 27; ++k)
            b += QByteArray::number(k) + (k < 26 ? "\t" : "\n");
        apri(v, b);
        ASSERT_EQ(righeGriglia(v), 3);
        EXPECT_EQ(v.lista->model()->columnCount(), 27);
        EXPECT_EQ(cella(v, 0, 0), QStringLiteral("à"));
        EXPECT_EQ(cella(v, 0, 1), QStringLiteral("è"));
        EXPECT_EQ(cella(v, 0, 2), QStringLiteral("‡"));
        EXPECT_EQ(cella(v, 1, 1), QString());
        EXPECT_EQ(cella(v, 1, 2), QStringLiteral("c"));
        EXPECT_EQ(cella(v, 2, 26), QStringLiteral("26"));
        EXPECT_EQ(intestazioni(v.lista).mid(v.colonne), QStringList(27 - v.colonne, QString()));

        // A second file is appended; "Azzera tabella" keeps the columns.
        apri(v, "x\ty\n");
        EXPECT_EQ(righeGriglia(v), 4);
        QTest::mouseClick(v.azzera, Qt::LeftButton);
        EXPECT_EQ(righeGriglia(v), 0);
        EXPECT_EQ(v.lista->model()->columnCount(), 27);

        // A file that is not text reads nothing and says why.
        apri(v, "a\tb\n");
        apri(v, "%PDF-1.5\nabc\tdef\n");
        apri(v, QByteArray("abc\0def", 7));
        EXPECT_EQ(righeGriglia(v), 1);
        EXPECT_EQ(seam->messaggi.size(), 2);
        seam->messaggi.clear();
    }
    // Closing and opening again gives the designed grid, empty.
    FinestraImportazione::istanza()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controllo<QTableView>(FinestraImportazione::istanza(), "ListaInseriti")->model()->columnCount(), 25);
}

TEST_F(FinestreImportazioneProva, ArchiviazioneConAvanzamentoGuastoEAnnulla)
{
    const QList<Vista> viste = finestre();
    for (const Vista& v : viste) {
        SCOPED_TRACE(v.colonne);
        const Vista& altra = viste[v.finestra == viste[0].finestra ? 1 : 0];
        const int moduliPrima = valoreSql(QStringLiteral("select (select count(*) from deleghef23) + "
                                                         "(select count(*) from deleghef24sempl)")).toInt();
        auto moduli = [&] {
            return valoreSql(QStringLiteral("select (select count(*) from deleghef23) + "
                                            "(select count(*) from deleghef24sempl)")).toInt() - moduliPrima;
        };

        // A failure at row 13, once the grid has shown row 12 being stored:
        // the database's text, nothing stored, the grid kept, and no row
        // left current (the store did not stop at the last row it showed).
        apri(v, righe(25, v.colonne));
        Importazione::impostaGuastoDiProva(13);
        {
            const std::shared_ptr<Cancello> fermo = fermaArchiviazione(12);
            v.importa->click();
            EXPECT_TRUE(mostraRiga(v, *fermo, 12));
            fermo->rilascia();
        }
        attendi(v);
        Importazione::impostaGuastoDiProva(0);
        ASSERT_EQ(seam->messaggi.size(), 1);
        EXPECT_TRUE(seam->messaggi[0].startsWith(QStringLiteral("Importazione non eseguita: nessun modulo")));
        EXPECT_TRUE(seam->messaggi[0].endsWith(QStringLiteral("Guasto simulato alla riga 13")));
        EXPECT_EQ(righeGriglia(v), 25);
        EXPECT_EQ(moduli(), 0);
        EXPECT_TRUE(v.importa->isEnabled());
        EXPECT_EQ(rigaCorrente(v), -1);
        EXPECT_TRUE(v.lista->selectionModel()->selectedIndexes().isEmpty());

        // "Annulla" pressed while the rows are stored (the store held once
        // its row 12 is stored); meanwhile the other import window is
        // disabled, and the bar and the grid follow this store with the
        // values of every tenth row.
        apri(altra, "riga\tdell'altra\n");
        QList<int> valori, righeMostrate;
        const auto collegamento = QObject::connect(v.barra, &QProgressBar::valueChanged, v.barra, [&](int x) { valori << x; });
        const auto collegamentoRighe = QObject::connect(
            v.lista->selectionModel(), &QItemSelectionModel::currentRowChanged, v.barra,
            [&](const QModelIndex& r) { righeMostrate << r.row(); });
        const std::shared_ptr<Cancello> fermo = fermaArchiviazione(12);
        v.importa->click();
        EXPECT_TRUE(v.finestra->inArchiviazione());
        EXPECT_EQ(v.barra->maximum(), 3);
        EXPECT_FALSE(altra.finestra->isEnabled());
        EXPECT_TRUE(v.annulla->isVisible());
        EXPECT_FALSE(v.importa->isEnabled());
        EXPECT_TRUE(mostraRiga(v, *fermo, 12));
        QTest::mouseClick(v.annulla, Qt::LeftButton);
        fermo->rilascia();
        attendi(v);
        QObject::disconnect(collegamento);
        QObject::disconnect(collegamentoRighe);
        EXPECT_TRUE(altra.finestra->isEnabled());
        QTest::mouseClick(altra.azzera, Qt::LeftButton);
        EXPECT_EQ(righeGriglia(altra), 0);
        ASSERT_EQ(seam->messaggi.size(), 2);
        EXPECT_EQ(seam->messaggi[1], QStringLiteral("Importazione annullata: nessun modulo è stato importato."));
        EXPECT_EQ(righeGriglia(v), 25);
        EXPECT_EQ(moduli(), 0);
        EXPECT_FALSE(v.annulla->isVisible());
        // The bar and the grid moved on while the rows were stored (on a
        // busy machine a tick may come late and skip a value), and the end
        // leaves neither a value nor a current row.
        EXPECT_TRUE(std::any_of(valori.cbegin(), valori.cend(), [](int x) { return x >= 1; }));
        for (int x : valori)
            EXPECT_TRUE(x >= 0 && x <= 2) << x;
        EXPECT_EQ(v.barra->value(), 0);
        ASSERT_GE(righeMostrate.size(), 2);
        EXPECT_EQ(righeMostrate[righeMostrate.size() - 2], 11);
        EXPECT_EQ(righeMostrate.last(), -1);
        EXPECT_EQ(rigaCorrente(v), -1);

        // The store: the grid empties, the bar back at 0 with its maximum.
        QList<int> alMessaggio;
        seam->alMessaggio = [&](const QString&) { alMessaggio << v.barra->value(); };
        importa(v);
        seam->alMessaggio = nullptr;
        ASSERT_EQ(seam->messaggi.size(), 3);
        // (the amounts of these rows, "v24" and "v15", do not read as amounts)
        EXPECT_EQ(seam->messaggi[2],
                  QStringLiteral("Importazione avvenuta con successo\n\nModuli archiviati: 25\nRighe saltate: 0\n"
                                 "Moduli con un importo non valido: 25 (righe 1, 2, 3, 4, 5 e altre): non si potranno "
                                 "stampare finché l'importo non sarà corretto."));
        EXPECT_EQ(alMessaggio, QList<int>{0});
        EXPECT_EQ(v.barra->maximum(), 3);
        EXPECT_EQ(righeGriglia(v), 0);
        EXPECT_EQ(moduli(), 25);

        // An empty grid: stored as nothing, and the bar is left empty, not
        // busy (a maximum of 0 draws a moving stripe).
        importa(v);
        EXPECT_EQ(seam->messaggi.size(), 4);
        EXPECT_GT(v.barra->maximum(), 0);
        EXPECT_EQ(v.barra->value(), 0);
        seam->messaggi.clear();
    }
    // Seven codes in column 0 and one more, "v12", as the F23 second taxpayer.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 8);
}

TEST_F(FinestreImportazioneProva, UnaFinestraDiMessaggioAMetaImportazioneSiChiudeELImportazioneFinisce)
{
    // The real message boxes, as the program shows them.
    std::unique_ptr<Interazione> registrata = Interazione::imposta(std::make_unique<InterazioneQt>());
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    w->leggi(file(righe(200, 25)));
    attendi(v);
    ASSERT_EQ(righeGriglia(v), 200);

    // Every box that opens is answered with a click on its button, as a
    // user would; a box another part of the program opens half-way (the
    // version check, the mail) comes first.
    QStringList risposte;
    QTimer rispondi;
    rispondi.setInterval(20);
    QObject::connect(&rispondi, &QTimer::timeout, &rispondi, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->buttons().isEmpty())
            return;
        risposte << box->text();
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    });
    rispondi.start();
    // Half-way: the store held at its row 100 while the other box is open.
    const std::shared_ptr<Cancello> fermo = fermaArchiviazione(100);
    v.importa->click();
    ASSERT_TRUE(mostraRiga(v, *fermo, 100));
    bool durante = false;
    QTimer::singleShot(0, w, [&] {
        durante = w->inArchiviazione();
        Interazione::corrente().messaggio(QStringLiteral("È disponibile una nuova versione"));
        fermo->rilascia();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return risposte.size() >= 2; }, 60000));
    rispondi.stop();
    Interazione::imposta(std::move(registrata));

    EXPECT_TRUE(durante);
    ASSERT_EQ(risposte.size(), 2);
    EXPECT_EQ(risposte[0], QStringLiteral("È disponibile una nuova versione"));
    EXPECT_TRUE(risposte[1].startsWith(QStringLiteral("Importazione avvenuta con successo"))) << risposte[1].toStdString();
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 200);
}

TEST_F(FinestreImportazioneProva, LeFinestreDeiDatiSonoDisabilitateEUscireAnnullaLImportazione)
{
    FinestraPrincipale* p = FinestraPrincipale::istanza();
    p->show();
    QWidget* elenco = FinestraElencoF23::istanza();
    elenco->show();
    QWidget* anagrafica = FinestraNuovaAnagrafica::istanza();
    anagrafica->show();
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    apri(v, righe(300, 25));
    QAction* backup = BarraMenu1::azione(QStringLiteral("BackUpRipristinoEseguireBackup"));
    QAction* ripristino = BarraMenu1::azione(QStringLiteral("BackUpRipristinoEseguireripristino"));
    QAction* esci = BarraMenu1::azione(QStringLiteral("FileQuit"));
    ASSERT_TRUE(backup && ripristino && esci);

    const std::shared_ptr<Cancello> fermo = fermaArchiviazione(21);
    v.importa->click();
    ASSERT_TRUE(w->inArchiviazione());
    EXPECT_TRUE(LavoroSuArchivio::inCorso());
    // Disabled, not filtered: the navigation, the list, the register window,
    // backup and restore; the main window's menu (quit) and the import stay.
    EXPECT_FALSE(p->centralWidget()->isEnabled());
    EXPECT_TRUE(p->isEnabled());
    EXPECT_FALSE(elenco->isEnabled());
    EXPECT_FALSE(anagrafica->isEnabled());
    EXPECT_FALSE(backup->isEnabled());
    EXPECT_FALSE(ripristino->isEnabled());
    EXPECT_TRUE(esci->isEnabled());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(v.annulla->isEnabled());
    // The program's own connection reads without waiting on the import's
    // lock (with no busy wait a lock would fail the read at once), and sees
    // nothing of the import before it commits.
    EXPECT_TRUE(mostraRiga(v, *fermo, 21));
    sql(QStringLiteral("PRAGMA busy_timeout = 0"));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);

    // Quitting asks the one question, with a line for the import:
    // "Annulla" keeps the program and the import going.
    seam->risposte = {1};
    EXPECT_TRUE(p->Event_CancelClose(false));
    ASSERT_EQ(seam->domande.size(), 1);
    EXPECT_EQ(seam->domande[0].testo, FinestraPrincipale::testoChiusura());
    EXPECT_EQ(seam->domande[0].pulsanti, (QStringList{QStringLiteral("Quit!"), QStringLiteral("Annulla")}));
    EXPECT_TRUE(w->inArchiviazione());
    // "Quit!": the import is cancelled at once (nothing stored) and the
    // program goes on quitting without waiting for it.
    seam->risposte = {0};
    EXPECT_FALSE(p->Event_CancelClose(false));
    EXPECT_FALSE(w->inArchiviazione());
    EXPECT_FALSE(LavoroSuArchivio::inCorso());
    fermo->rilascia();
    EXPECT_TRUE(lavoriConclusi());
    sql(QStringLiteral("PRAGMA busy_timeout = 5000"));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 0);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);
    EXPECT_EQ(righeGriglia(v), 300);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    // Everything given back; with no import the question has no import line.
    EXPECT_TRUE(p->centralWidget()->isEnabled());
    EXPECT_TRUE(elenco->isEnabled());
    EXPECT_TRUE(anagrafica->isEnabled());
    EXPECT_TRUE(backup->isEnabled());
    EXPECT_TRUE(ripristino->isEnabled());
    seam->risposte = {1};
    EXPECT_TRUE(p->Event_CancelClose(false));
    EXPECT_EQ(seam->domande.last().dettaglio, FinestraPrincipale::spiegazioneChiusura());
}

TEST_F(FinestreImportazioneProva, LetturaInSfondoConAnnullaEFileNonNormali)
{
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    apri(v, "a\tb\n");
    QByteArray grande;
    while (grande.size() < 30'000'000)
        grande += "RSSMRA80A01H501U\tRossi\tMario\t01\t03\t1980\n";
    const QString percorso = file(grande);
    w->leggi(percorso);
    EXPECT_TRUE(w->inLettura());
    EXPECT_TRUE(v.annulla->isVisible());
    EXPECT_FALSE(v.apri->isEnabled());
    EXPECT_FALSE(v.importa->isEnabled());
    QTest::mouseClick(v.annulla, Qt::LeftButton);
    attendi(v);
    // Nothing read, nothing said; the grid as it was.
    EXPECT_EQ(righeGriglia(v), 1);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(v.apri->isEnabled());
    EXPECT_FALSE(v.annulla->isVisible());

    // A pipe and a device are refused at once, with the reason.
    const QString fifo = m_tmp.filePath(QStringLiteral("tubo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& p : {fifo, QStringLiteral("/dev/zero")}) {
        seam->file.push_back(p);
        QTest::mouseClick(v.apri, Qt::LeftButton);
        attendi(v);
    }
    ASSERT_EQ(seam->messaggi.size(), 2);
    for (const QString& m : seam->messaggi)
        EXPECT_TRUE(m.contains(QStringLiteral("non è un file normale"))) << m.toStdString();
    EXPECT_EQ(righeGriglia(v), 1);
}

TEST_F(FinestreImportazioneProva, ChiudereLaFinestraDuranteLImportazioneLAnnulla)
{
    QWidget* elenco = FinestraElencoF23::istanza();
    elenco->show();
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    apri(v, righe(300, 25));
    const std::shared_ptr<Cancello> fermo = fermaArchiviazione(10);
    v.importa->click();
    ASSERT_TRUE(mostraRiga(v, *fermo, 10));
    EXPECT_FALSE(elenco->isEnabled());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraImportazione::aperta(), nullptr);
    EXPECT_FALSE(LavoroSuArchivio::inCorso());
    EXPECT_TRUE(elenco->isEnabled());
    // The store goes on after the window has gone, and stores nothing.
    fermo->rilascia();
    EXPECT_TRUE(lavoriConclusi());
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 0);
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(FinestreImportazioneProva, IntestazioniALoroMisuraELinee)
{
    for (const Vista& v : finestre()) {
        SCOPED_TRACE(v.colonne);
        EXPECT_TRUE(v.lista->showGrid());
        const QHeaderView* h = v.lista->horizontalHeader();
        const QFontMetrics fm = h->fontMetrics();
        for (int k = 0; k < v.colonne; ++k) {
            const QString testo = v.lista->model()->headerData(k, Qt::Horizontal).toString();
            EXPECT_GE(h->sectionSize(k), fm.horizontalAdvance(testo) + 8) << testo.toStdString();
        }
        EXPECT_GE(h->sectionSize(0), v.lista->fontMetrics().horizontalAdvance(QStringLiteral("RSSMRA80A01H501U")) + 8);

        QTest::mouseClick(v.azzera, Qt::LeftButton);
    }
}

TEST_F(FinestreImportazioneProva, ImportiNonValidiNelMessaggioFinale)
{
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    QByteArray b;
    const char* importi[] = {"1,00", "abc", "", "12.50", "1 000,00", "x", "y", "z", "w"};
    for (const char* importo : importi)
        b += "CF1" + QByteArray(24, '\t') + importo + "\n";
    apri(v, b);
    ASSERT_EQ(righeGriglia(v), 9);
    importa(v);
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_EQ(seam->messaggi[0],
              QStringLiteral("Importazione avvenuta con successo\n\nModuli archiviati: 9\nRighe saltate: 0"
                             "\nModuli con un importo non valido: 6 (righe 2, 5, 6, 7, 8 e altre): non si potranno "
                             "stampare finché l'importo non sarà corretto."));
}

TEST_F(FinestreImportazioneProva, StampaNotaEArchivioNonDisponibile)
{
    auto* w = FinestraImportazioneF24Sempl::istanza();
    w->show();
    const Vista v = vista(w, 18);
    EXPECT_FALSE(controllo<QCheckBox>(w, "SelStampaNota")->isChecked());
    controllo<QCheckBox>(w, "SelStampaNota")->setChecked(true);
    apri(v, "\tsenza codice\nRSS\tRossi\t\t05-03-1980\n");
    importa(v);
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_EQ(seam->messaggi[0],
              QStringLiteral("Importazione avvenuta con successo\n\nModuli archiviati: 1\nRighe saltate: 1"));
    EXPECT_EQ(valoreSql(QStringLiteral("select selstampanota from deleghef24sempl")).toInt(), 1);
    EXPECT_TRUE(controllo<QCheckBox>(w, "SelStampaNota")->isChecked());

    // Without the data file the store says so and keeps the rows.
    apri(v, "RSS\tRossi\n");
    appoggioSQLite::chiudi();
    importa(v);
    ASSERT_EQ(seam->messaggi.size(), 2);
    EXPECT_TRUE(seam->messaggi[1].startsWith(QStringLiteral("Archivio non disponibile")));
    EXPECT_EQ(righeGriglia(v), 1);
}

TEST_F(FinestreImportazioneProva, IstruzioniUnaFinestraPerEntrambi)
{
    const QList<Vista> viste = finestre();
    EXPECT_EQ(AiutoImportazione::aperta(), nullptr);
    QTest::mouseClick(viste[0].istruzioni, Qt::LeftButton);
    AiutoImportazione* a = AiutoImportazione::aperta();
    ASSERT_NE(a, nullptr);
    QTest::mouseClick(viste[1].istruzioni, Qt::LeftButton);
    EXPECT_EQ(AiutoImportazione::aperta(), a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Istruzioni importazione"));

    const QPlainTextEdit* testo = controllo<QPlainTextEdit>(a, "EditField1");
    EXPECT_TRUE(testo->isReadOnly());
    QStringList righe;
    for (QTextBlock b = testo->document()->begin(); b.isValid(); b = b.next())
        righe << b.text();
    ASSERT_EQ(righe.size(), 31);
    EXPECT_EQ(righe.join(QLatin1Char('\r')).toUtf8().size(), 1424);
    EXPECT_EQ(righe[2], QStringLiteral("-Codice Fiscale prima anagrafica"));
    EXPECT_EQ(righe[26], QStringLiteral("-Importo a debito"));
    EXPECT_TRUE(righe[27].isEmpty());
    EXPECT_TRUE(righe[29].isEmpty());
    EXPECT_TRUE(righe[30].startsWith(QStringLiteral("I modelli F23 vengono generati")));

    QTest::mouseClick(controllo<QPushButton>(a, "PushButton1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AiutoImportazione::aperta(), nullptr);
}

// A field of /proc/self/status in kB.
qint64 statoProcesso(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray chiave = QByteArray(campo) + ':';
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(chiave))
            return riga.mid(chiave.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ConSanitizzatori = true;
#else
constexpr bool ConSanitizzatori = false;
#endif

TEST_F(FinestreImportazioneProva, UnFileDiCinquantaMegaImportatoConMemoriaEntroQuattroVolte)
{
    // Lines as an office's program writes them: two taxpayers, the amount.
    QByteArray b;
    const qint64 obiettivo = ConSanitizzatori ? 5'000'000 : 50'000'000;
    b.reserve(obiettivo + 400);
    int righe = 0;
    while (b.size() < obiettivo) {
        const QByteArray n = QByteArray::number(righe);
        b += "RSSMRA80A01H" + n.rightJustified(4, '0').right(4) + "\tRossi Costruzioni Generali " + n
            + "\tMario Giuseppe\t01\t03\t1980\tM\tCastiglione del Lago\tPG\tPerugia\tPG\tVia Giuseppe Garibaldi "
            + n + "\tBNCLRA90B41G702" + QByteArray::number(righe % 7) + "\tBianchi\tLaura\t41\t02\t1990\tF"
            + "\tPassignano sul Trasimeno\tPG\tMagione\tPG\tPiazza della Repubblica 12\t1.234,56\r\n";
        ++righe;
    }
    const QString percorso = file(b);
    const qint64 dimensione = b.size();
    b = QByteArray();

    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    QCoreApplication::processEvents();
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("5"); // the peak starts afresh from here
    }
    const qint64 prima = statoProcesso("VmRSS");
    w->leggi(percorso);
    attendi(v);
    ASSERT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(righeGriglia(v), righe);
    v.lista->viewport()->repaint();
    importa(v);
    const qint64 crescita = (statoProcesso("VmHWM") - prima) * 1024;
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi[0].startsWith(QStringLiteral("Importazione avvenuta con successo")));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), righe);
    std::printf("file di %lld byte, %d righe: memoria cresciuta di %lld byte (%.2f volte)\n", dimensione, righe,
                crescita, double(crescita) / double(dimensione));
    if (!ConSanitizzatori) {
        EXPECT_LT(crescita, 4 * dimensione);
    }
}

// Pictures of both import grids with a few rows, to look at: headings whole,
// grid lines, tax codes whole. Only when BRIVON_SCHERMATE names the folder
// (importazione_f23.png, importazione_f24sempl.png), for instance under Xvfb:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb BRIVON_SCHERMATE=shots
//       build/tests/test_import_ui --gtest_filter='*Schermate*'
TEST_F(FinestreImportazioneProva, Schermate)
{
    const QString cartella = qEnvironmentVariable("BRIVON_SCHERMATE");
    if (cartella.isEmpty())
        GTEST_SKIP() << "BRIVON_SCHERMATE non impostata";
    ASSERT_TRUE(QDir().mkpath(cartella));
    const char* nomi[] = {"importazione_f23.png", "importazione_f24sempl.png"};
    int i = 0;
    for (const Vista& v : finestre()) {
        apri(v, "RSSMRA80A01H501U\tRossi Costruzioni Generali S.r.l.\tMario\t01\t03\t1980\tM\tCastiglione del Lago"
                "\tPG\tPerugia\tPG\tVia Garibaldi 1\t\t\t\t\t\t\t\t\t\t\t\t1.234,56\n"
                "BNCLRA90B41G702X\tBianchi\tLaura\t41/02/1990\tF\tPisa\tPI\tEL\t3918\tG702\tX\t\t2\t0101"
                "\t2022\t1.234,50\t05032022\tnota\n");
        v.finestra->resize(1280, 360);
        QApplication::processEvents();
        const QString file = QDir(cartella).filePath(QString::fromLatin1(nomi[i++]));
        EXPECT_TRUE(v.finestra->grab().save(file)) << file.toStdString();
    }
}

} // namespace

namespace
{

// A read held in the kernel (a share that stopped answering): every read of
// the import reader waits until the test releases it.
struct LetturaBloccata : Cancello {
    static std::shared_ptr<LetturaBloccata> installa()
    {
        auto b = std::make_shared<LetturaBloccata>();
        LettoreImportazione::impostaLetturaDiProva([b](int fd, char* buffer, unsigned long n) {
            b->attraversa();
            return long(::read(fd, buffer, n));
        });
        return b;
    }
};

int moduliArchiviati(const std::function<QVariant(const QString&)>& valore)
{
    return valore(QStringLiteral("select (select count(*) from deleghef23) + (select count(*) from deleghef24sempl)"))
        .toInt();
}

} // namespace

// The quit question while an import may be storing: one question, the
// program's own, with a line for the import and one for the notifications
// not yet sent; the answer acts on the state when it is given; under
// ForzaQuit nothing is asked and the import stops, nothing stored.
TEST_F(FinestreImportazioneProva, LaDomandaDiUscitaConImportazioneENotifiche)
{
    FinestraPrincipale* p = FinestraPrincipale::istanza();
    p->show();
    p->TimerInvioMail->stop(); // the notifications stay queued
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    const QString lineaImportazione
        = QStringLiteral("È in corso un'importazione: chiudendo non verrà archiviato nessun modulo.");
    const QString mail[] = {QString(), QStringLiteral("\nC'è 1 email di notifica non ancora inviata: verrà persa."),
                            QString(), QStringLiteral("\nCi sono 3 email di notifica non ancora inviate: verranno perse.")};
    auto valore = [this](const QString& q) { return valoreSql(q); };
    for (const bool archiviazione : {false, true})
        for (const int notifiche : {0, 1, 3})
            for (const bool forza : {false, true})
                for (const bool finisce : {false, true}) {
                    if (finisce && (!archiviazione || forza))
                        continue; // no import, or no question, to end during
                    SCOPED_TRACE(QStringLiteral("importazione %1, notifiche %2, ForzaQuit %3, finisce %4")
                                     .arg(archiviazione).arg(notifiche).arg(forza).arg(finisce).toStdString());
                    const int prima = moduliArchiviati(valore);
                    InvioMailGlob::azzera();
                    for (int i = 0; i < notifiche; ++i)
                        InvioMailGlob::accoda(MessaggioEmail{QStringLiteral("a@b.it"), QStringLiteral("c@d.it"),
                                                             QStringLiteral("s"), QStringLiteral("c"), {}});
                    QTest::mouseClick(v.azzera, Qt::LeftButton);
                    apri(v, righe(200, 25));
                    seam->domande.clear();
                    seam->messaggi.clear();
                    // The store held at its first row until the question
                    // is answered, or until it is open when the store ends
                    // during it.
                    std::shared_ptr<Cancello> fermo;
                    if (archiviazione) {
                        fermo = fermaArchiviazione(1);
                        v.importa->click();
                        ASSERT_TRUE(w->inArchiviazione());
                    }
                    // While the question is open the import may end and say so.
                    bool durante = false;
                    seam->alMessaggio = [&](const QString& testo) {
                        if (testo != FinestraPrincipale::testoChiusura() || !finisce)
                            return;
                        fermo->rilascia();
                        durante = QTest::qWaitFor([&] { return !w->inArchiviazione(); }, 60000);
                    };
                    seam->risposte = {0}; // "Quit!"
                    ForzaQuit = forza;
                    EXPECT_FALSE(p->Event_CancelClose(false));
                    ForzaQuit = false;
                    seam->alMessaggio = nullptr;
                    // At once: the import is over as far as the program goes.
                    EXPECT_FALSE(w->inArchiviazione());
                    EXPECT_FALSE(LavoroSuArchivio::inCorso());
                    EXPECT_TRUE(p->centralWidget()->isEnabled());
                    if (fermo)
                        fermo->rilascia();
                    ASSERT_TRUE(lavoriConclusi());

                    if (forza) {
                        EXPECT_TRUE(seam->domande.isEmpty());
                    } else {
                        ASSERT_EQ(seam->domande.size(), 1);
                        const auto& d = seam->domande[0];
                        EXPECT_EQ(d.testo, QStringLiteral("Sei sicuro di voler chiudere Brivon?"));
                        EXPECT_EQ(d.pulsanti, (QStringList{QStringLiteral("Quit!"), QStringLiteral("Annulla")}));
                        EXPECT_EQ(d.dettaglio, FinestraPrincipale::spiegazioneChiusura()
                                                   + (archiviazione ? QLatin1Char('\n') + lineaImportazione : QString())
                                                   + mail[notifiche]);
                    }
                    EXPECT_EQ(durante, finisce);
                    // Stored only by an import that ended, and then said so in
                    // its own box; otherwise nothing stored and nothing said.
                    EXPECT_EQ(moduliArchiviati(valore) - prima, finisce ? 200 : 0);
                    if (finisce) {
                        ASSERT_EQ(seam->messaggi.size(), 1);
                        EXPECT_TRUE(seam->messaggi[0].startsWith(QStringLiteral("Importazione avvenuta con successo")));
                    } else {
                        EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
                    }
                    EXPECT_EQ(InvioMailGlob::nonInviati(), notifiche);
                }
}

// The main window's close box during a store: one question, and "Quit!"
// ends the program as the quit command does (every window closed, the loop
// ended), the import stopped with nothing stored.
TEST_F(FinestreImportazioneProva, LaCrocettaConQuitDuranteLArchiviazioneChiudeIlProgramma)
{
    FinestraPrincipale* p = FinestraPrincipale::istanza();
    p->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    apri(v, righe(200, 25));
    QPointer<FinestraImportazione> finestra(w);
    auto valore = [this](const QString& q) { return valoreSql(q); };
    const int prima = moduliArchiviati(valore);
    seam->domande.clear();
    seam->messaggi.clear();
    // The store held at its first row until the program has ended.
    const std::shared_ptr<Cancello> fermo = fermaArchiviazione(1);
    v.importa->click();
    ASSERT_TRUE(w->inArchiviazione());

    seam->risposte = {0}; // "Quit!"
    // The close box: the window system asks the main window to close.
    QTimer::singleShot(0, App::istanza(), [p] { p->windowHandle()->close(); });
    QTimer guardia;
    guardia.setSingleShot(true);
    QObject::connect(&guardia, &QTimer::timeout, App::istanza(), [] { QCoreApplication::exit(1); });
    guardia.start(30000);
    EXPECT_EQ(QApplication::exec(), 0) << "il programma non è finito";
    fermo->rilascia();

    ASSERT_EQ(seam->domande.size(), 1);
    EXPECT_EQ(seam->domande[0].testo, FinestraPrincipale::testoChiusura());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraPrincipale::aperta(), nullptr);
    EXPECT_TRUE(finestra.isNull() || !finestra->isVisible()) << "la finestra dell'importazione è rimasta";
    ASSERT_TRUE(lavoriConclusi());
    EXPECT_EQ(moduliArchiviati(valore), prima);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);
    EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
}

// "Quit!" during a store, at any moment up to the commit: either the import
// was stored and its box says so, or nothing is stored; never a store after
// "nothing stored" was decided.
TEST_F(FinestreImportazioneProva, QuitDuranteLArchiviazioneNonArchiviaDopoAverDettoNiente)
{
    FinestraPrincipale* p = FinestraPrincipale::istanza();
    p->show();
    auto* w = FinestraImportazione::istanza();
    w->show();
    const Vista v = vista(w, 25);
    auto valore = [this](const QString& q) { return valoreSql(q); };
    // Waits with no event handled (the end of the store is not heard).
    const auto senzaEventi = [](const std::function<bool()>& fatto) {
        const QDeadlineTimer limite(60000);
        while (!fatto() && !limite.hasExpired())
            QThread::msleep(1);
        return fatto();
    };
    constexpr int PrimaDelCommit = -2, DopoLaFine = -1;
    int archiviate = 0, annullate = 0;
    for (int attesa = PrimaDelCommit; attesa < 40; ++attesa) {
        SCOPED_TRACE(attesa);
        const int prima = moduliArchiviati(valore);
        QTest::mouseClick(v.azzera, Qt::LeftButton);
        apri(v, righe(20, 25));
        seam->messaggi.clear();
        // Both sides of the commit for certain: the store held once its last
        // row is stored, before it commits; the worker ended before the
        // answer. Then the answer after a varying time while the worker runs.
        const std::shared_ptr<Cancello> fermo = attesa == PrimaDelCommit ? fermaArchiviazione(20) : nullptr;
        v.importa->click();
        if (fermo) {
            ASSERT_TRUE(senzaEventi([&] { return fermo->dentro > 0; }));
        } else if (attesa == DopoLaFine) {
            ASSERT_TRUE(senzaEventi([] { return LavoroInSfondo::attivi() == 0; }));
        } else {
            QThread::usleep(ulong(attesa) * 250);
        }
        seam->risposte = {0};
        EXPECT_FALSE(p->Event_CancelClose(false));
        EXPECT_FALSE(w->inArchiviazione());
        if (fermo) {
            Importazione::impostaPassoDiProva({});
            fermo->rilascia();
        }
        ASSERT_TRUE(lavoriConclusi());
        const int nuovi = moduliArchiviati(valore) - prima;
        const bool detto = !seam->messaggi.isEmpty()
            && seam->messaggi.last().startsWith(QStringLiteral("Importazione avvenuta con successo"));
        EXPECT_EQ(nuovi, detto ? 20 : 0);
        if (attesa < 0) {
            EXPECT_EQ(detto, attesa == DopoLaFine);
        }
        (detto ? archiviate : annullate)++;
    }
    // Both outcomes came up (the cancel before the commit, and after).
    EXPECT_GT(annullate, 0);
    EXPECT_GT(archiviate, 0);
}

// A disabled list does not read when it is activated while the import
// writes; it reads once it is enabled again: at once when it is the active
// window then, otherwise when it next comes to the front.
TEST_F(FinestreImportazioneProva, UnElencoDisabilitatoLeggeSoloDopoLImportazione)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA', 'Rossi')"));
    sql(QStringLiteral("insert into deleghef23 (idintestazione, delegadata) values (1, '01012024')"));
    auto* elenco = FinestraElencoF23::istanza();
    auto* w = FinestraImportazione::istanza();
    const Vista v = vista(w, 25);
    for (const bool attivoAllaFine : {true, false}) {
        SCOPED_TRACE(attivoAllaFine);
        w->show();
        apri(v, righe(100, 25));
        // The list comes to the front from the import window (in the second
        // pass it is still the active window of the first).
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        elenco->show();
        elenco->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(elenco));
        auto* lista = controllo<ListaPigra>(elenco, "ListaF24");
        const int righePrima = lista->righe();
        // A form stored behind the list's back: a read would show it.
        sql(QStringLiteral("insert into deleghef23 (idintestazione, delegadata) values (1, '02012024')"));

        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // The store held at its first row until the windows have changed places.
        const std::shared_ptr<Cancello> fermo = fermaArchiviazione(1);
        v.importa->click();
        ASSERT_TRUE(w->inArchiviazione());
        ASSERT_FALSE(elenco->isEnabled());
        elenco->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(elenco));
        EXPECT_EQ(lista->righe(), righePrima); // no read
        EXPECT_TRUE(w->inArchiviazione());
        if (!attivoAllaFine) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
        fermo->rilascia();
        attendi(v);
        ASSERT_TRUE(elenco->isEnabled());
        // 1 more by hand, 100 imported (their taxpayers are created).
        const int attese = righePrima + 1 + 100;
        if (attivoAllaFine) {
            EXPECT_EQ(lista->righe(), attese);
        } else {
            EXPECT_EQ(lista->righe(), righePrima);
            elenco->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(elenco));
            EXPECT_EQ(lista->righe(), attese);
        }
        seam->messaggi.clear();
    }
}

// A reading or a store that fails in a way the work did not foresee (no
// memory) or refuses its file (past the bounds, changed while read) ends with
// its message: nothing shown, nothing stored, and the program goes on.
TEST_F(FinestreImportazioneProva, LettureRifiutateEMemoriaEsauritaNonFermanoIlProgramma)
{
    const QByteArray campi300 = QByteArray("v\t").repeated(299) + "v\n";
    const struct {
        const char* nome;
        QByteArray contenuto;
        LettoreImportazione::Lettura lettura;
        const char* inizio; // of the message
    } casi[] = {
        {"una riga di 10 MB", QByteArray(10 << 20, 'A') + '\n', {},
         "Il file scelto non può essere importato: il campo 1 della riga 1 è più lungo di 512 caratteri."},
        {"300 campi", "a\tb\n" + campi300, {}, "Il file scelto non può essere importato: la riga 2 ha più di 256 campi."},
        {"memoria esaurita", "a\tb\n", [](int, char*, unsigned long) -> long { throw std::bad_alloc(); },
         "Impossibile leggere il file scelto: memoria insufficiente."},
        {"un errore inatteso", "a\tb\n", [](int, char*, unsigned long) -> long { throw std::runtime_error("guasto"); },
         "Impossibile leggere il file scelto: errore inatteso (guasto)."},
    };
    for (const Vista& v : finestre()) {
        SCOPED_TRACE(v.colonne);
        apri(v, "gia\tletta\n");
        for (const auto& c : casi) {
            SCOPED_TRACE(c.nome);
            seam->messaggi.clear();
            LettoreImportazione::impostaLetturaDiProva(c.lettura);
            apri(v, c.contenuto);
            LettoreImportazione::impostaLetturaDiProva({});
            ASSERT_EQ(seam->messaggi.size(), 1);
            EXPECT_TRUE(seam->messaggi[0].startsWith(QString::fromUtf8(c.inizio))) << seam->messaggi[0].toStdString();
            EXPECT_EQ(righeGriglia(v), 1);
            EXPECT_EQ(v.lista->model()->columnCount(), v.colonne);
            EXPECT_TRUE(v.apri->isEnabled());
        }
        // The store runs out of memory at row 3: its message, nothing stored,
        // the grid kept; the next store works.
        seam->messaggi.clear();
        apri(v, righe(5, v.colonne));
        auto valore = [this](const QString& q) { return valoreSql(q); };
        const int prima = moduliArchiviati(valore);
        Importazione::impostaGuastoDiProva(3, true);
        importa(v);
        Importazione::impostaGuastoDiProva(0);
        ASSERT_EQ(seam->messaggi.size(), 1);
        EXPECT_EQ(seam->messaggi[0], QStringLiteral("Importazione non eseguita: memoria insufficiente."));
        EXPECT_EQ(moduliArchiviati(valore), prima);
        EXPECT_EQ(righeGriglia(v), 6);
        EXPECT_FALSE(LavoroSuArchivio::inCorso());
        importa(v);
        EXPECT_TRUE(seam->messaggi.last().startsWith(QStringLiteral("Importazione avvenuta con successo")));
        EXPECT_EQ(moduliArchiviati(valore), prima + 6);
    }
}

// A reading held in the kernel: "Annulla", closing the window and quitting
// each return without waiting for it (the read is released only after);
// nothing is shown or stored, and the worker ending after its window has gone
// harms nothing. The bound is generous: it is the behaviour, not a speed.
TEST_F(FinestreImportazioneProva, LetturaBloccataNonTrattieneLaFinestraSeriale)
{
    enum class Azione { Annulla, Chiudi, Esci };
    for (const Azione azione : {Azione::Annulla, Azione::Chiudi, Azione::Esci}) {
        SCOPED_TRACE(int(azione));
        FinestraPrincipale* p = FinestraPrincipale::istanza();
        p->show();
        auto* w = FinestraImportazione::istanza();
        w->show();
        const Vista v = vista(w, 25);
        apri(v, "gia\tletta\n");
        seam->messaggi.clear();
        const std::shared_ptr<LetturaBloccata> blocco = LetturaBloccata::installa();
        w->leggi(file(righe(50, 25)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return blocco->dentro > 0; }, 20000));
        QPointer<FinestraImportazione> finestra(w);
        QElapsedTimer orologio;
        orologio.start();
        switch (azione) {
        case Azione::Annulla:
            QTest::mouseClick(v.annulla, Qt::LeftButton);
            break;
        case Azione::Chiudi:
            w->close();
            break;
        case Azione::Esci: {
            seam->risposte = {0}; // "Quit!"
            QTimer::singleShot(0, App::istanza(), [] { FinestraPrincipale::esci(); });
            QTimer guardia;
            guardia.setSingleShot(true);
            QObject::connect(&guardia, &QTimer::timeout, App::istanza(), [] { QCoreApplication::exit(1); });
            guardia.start(30000);
            EXPECT_EQ(QApplication::exec(), 0);
            break;
        }
        }
        EXPECT_LT(orologio.elapsed(), 5000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (azione == Azione::Annulla) {
            EXPECT_FALSE(w->inLettura());
            EXPECT_TRUE(v.apri->isEnabled());
            EXPECT_EQ(righeGriglia(v), 1);
        } else {
            EXPECT_TRUE(finestra.isNull());
        }
        // Still held; released only now: its late lines go nowhere.
        EXPECT_EQ(LavoroInSfondo::attivi(), 1);
        LettoreImportazione::impostaLetturaDiProva({});
        blocco->rilascia();
        ASSERT_TRUE(lavoriConclusi());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (finestra) {
            EXPECT_EQ(righeGriglia(v), 1);
        }
        EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 0);
        ForzaQuit = true;
        for (QWidget* t : QApplication::topLevelWidgets())
            t->close();
        ForzaQuit = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The program itself quits at once while its import reads a file whose read
// never returns, or while it stores: it ends without waiting for the work,
// nothing is stored and the data file is whole. The bound is generous: it is
// the behaviour, not a speed.
TEST_F(FinestreImportazioneProva, IlProgrammaEsceSenzaAttendereIlLavoroSeriale)
{
    for (const char* modo : {"lettura", "archiviazione"}) {
        SCOPED_TRACE(modo);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), cartellaDati());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), cartellaConfig());
        env.insert(QStringLiteral("BRIVON_PILOTA_IMPORTAZIONE"), QString::fromLatin1(modo));
        env.insert(QStringLiteral("BRIVON_PILOTA_FILE"), file(righe(200, 25)));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(BRIVON_PILOTATO_IMPORTAZIONE), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        QByteArray uscita;
        bool lavoro = false;
        QElapsedTimer attesa;
        attesa.start();
        while (uscita.isEmpty() && p.state() == QProcess::Running && attesa.elapsed() < 60000) {
            p.waitForReadyRead(100);
            while (p.canReadLine()) {
                const QByteArray riga = p.readLine().trimmed();
                if (riga == modo)
                    lavoro = true;
                if (riga.startsWith("uscita "))
                    uscita = riga.mid(7);
            }
        }
        if (uscita.isEmpty()) {
            p.kill();
            p.waitForFinished(5000);
        }
        ASSERT_FALSE(uscita.isEmpty()) << "il programma non è arrivato alla domanda di uscita";
        EXPECT_TRUE(lavoro) << "il lavoro non era in corso all'uscita";
        const bool finito = p.waitForFinished(20000);
        timespec t {};
        clock_gettime(CLOCK_MONOTONIC, &t);
        const qint64 ms = (static_cast<qint64>(t.tv_sec) * 1000000000LL + t.tv_nsec - uscita.toLongLong()) / 1000000;
        if (!finito) {
            p.kill();
            p.waitForFinished(5000);
        }
        ASSERT_TRUE(finito) << "il programma aspetta il lavoro";
        EXPECT_LT(ms, 10000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        // Nothing stored, and the data file whole.
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 0);
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);
        EXPECT_EQ(valoreSql(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// An import that ends while the quit question is open tells nothing over
// it: the question keeps its buttons working. "Quit!" ends the program
// without the message; "Annulla" keeps it, and the message comes after.
TEST_F(FinestreImportazioneProva, LImportazioneCheFinisceSottoLaDomandaDiUscitaAspettaLaRisposta)
{
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "Quit!" : "Annulla");
        sql(QStringLiteral("delete from deleghef23"));
        FinestraPrincipale* p = FinestraPrincipale::istanza();
        p->show();
        auto* w = FinestraImportazione::istanza();
        w->show();
        const Vista v = vista(w, 25);
        w->leggi(file(righe(30, 25)));
        attendi(v);
        ASSERT_EQ(righeGriglia(v), 30);
        const std::shared_ptr<Cancello> fermo = fermaArchiviazione(21);
        v.importa->click();
        ASSERT_TRUE(mostraRiga(v, *fermo, 21));

        // The real boxes; each one is looked at once it shows.
        std::unique_ptr<Interazione> registrata = Interazione::imposta(std::make_unique<InterazioneQt>());
        QStringList mostrati;
        bool sopraLaDomanda = false;
        QObject osservatore;
        struct Filtro : QObject {
            std::function<void(QMessageBox*)> alMostrarsi;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (auto* box = qobject_cast<QMessageBox*>(o); box && e->type() == QEvent::Show)
                    QTimer::singleShot(0, box, [this, b = QPointer<QMessageBox>(box)] {
                        if (b)
                            alMostrarsi(b);
                    });
                return false;
            }
        } filtro;
        filtro.alMostrarsi = [&](QMessageBox* box) {
            mostrati << box->text();
            if (box->text() != FinestraPrincipale::testoChiusura()) {
                box->buttons().constFirst()->click(); // the import's message, after the question
                QCoreApplication::exit(1);
                return;
            }
            // The question is open: the import ends under it, and its end
            // reaches the window meanwhile.
            fermo->rilascia();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w->inArchiviazione(); }, 60000));
            sopraLaDomanda = QApplication::activeModalWidget() == box;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == (quit ? QStringLiteral("Quit!") : QStringLiteral("Annulla")))
                    b->click();
        };
        qApp->installEventFilter(&filtro);
        QTimer guardia;
        guardia.setSingleShot(true);
        QObject::connect(&guardia, &QTimer::timeout, &osservatore, [] { QCoreApplication::exit(2); });
        guardia.start(60000);
        QTimer::singleShot(0, &osservatore, [] { FinestraPrincipale::esci(); });
        const int esito = QApplication::exec();
        qApp->removeEventFilter(&filtro);
        Interazione::imposta(std::move(registrata));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(sopraLaDomanda);
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 30);
        ASSERT_FALSE(mostrati.isEmpty());
        EXPECT_EQ(mostrati.constFirst(), FinestraPrincipale::testoChiusura());
        if (quit) {
            // The program ended, and said nothing more.
            EXPECT_EQ(esito, 0);
            EXPECT_EQ(mostrati.size(), 1) << mostrati.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(FinestraPrincipale::aperta(), nullptr);
        } else {
            EXPECT_EQ(esito, 1);
            ASSERT_EQ(mostrati.size(), 2);
            EXPECT_TRUE(mostrati[1].startsWith(QStringLiteral("Importazione avvenuta con successo")))
                << mostrati[1].toStdString();
            EXPECT_NE(FinestraPrincipale::aperta(), nullptr);
        }
        EXPECT_TRUE(lavoriConclusi());
    }
}
