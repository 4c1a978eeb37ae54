// The two import windows: reading files into the grid, emptying it, the
// store with its messages, progress and "Annulla", and the instructions.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "import/Importazione.h"
#include "import/ui/AiutoImportazione.h"
#include "import/ui/FinestraImportazione.h"
#include "import/ui/FinestraImportazioneF24Sempl.h"

namespace
{

// The controls both windows share, looked up by name.
struct Vista {
    FinestraImportazioneComune* finestra;
    QTreeWidget* lista;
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
            controllo<QTreeWidget>(w, "ListaInseriti"),
            controllo<QPushButton>(w, "PushButton1"),
            controllo<QPushButton>(w, "PushButton2"),
            controllo<QPushButton>(w, "PushButton6"),
            controllo<QPushButton>(w, "PushButton3"),
            controllo<QProgressBar>(w, "BarraDiProgresso"),
            controllo<QPushButton>(w, "BottoneAnnulla"),
            colonne};
}

class FinestreImportazioneProva : public BancaDatiProva
{
protected:
    void TearDown() override
    {
        Importazione::impostaGuastoDiProva(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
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
    static QStringList intestazioni(const QTreeWidget* l)
    {
        QStringList h;
        for (int k = 0; k < l->columnCount(); ++k)
            h << l->headerItem()->text(k);
        return h;
    }

    int m_file = 0;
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
        EXPECT_EQ(v.lista->topLevelItemCount(), 0);
        ASSERT_FALSE(seam->filtriFile.isEmpty());
        EXPECT_TRUE(seam->filtriFile.last().contains(QStringLiteral("*.txt"))) << seam->filtriFile.last().toStdString();
        EXPECT_TRUE(seam->filtriFile.last().contains(QStringLiteral("*.tsv"))) << seam->filtriFile.last().toStdString();

        // Mac Roman, a short line, 27 fields, a blank line skipped.
        QByteArray b = "\x88\t\x8F\t\xE0\n\nb\t\tc\n";
        for (int k = 0; k < 27; ++k)
            b += QByteArray::number(k) + (k < 26 ? "\t" : "\n");
        apri(v, b);
        ASSERT_EQ(v.lista->topLevelItemCount(), 3);
        EXPECT_EQ(v.lista->columnCount(), 27);
        EXPECT_EQ(v.lista->topLevelItem(0)->text(0), QStringLiteral("à"));
        EXPECT_EQ(v.lista->topLevelItem(0)->text(1), QStringLiteral("è"));
        EXPECT_EQ(v.lista->topLevelItem(0)->text(2), QStringLiteral("‡"));
        EXPECT_EQ(v.lista->topLevelItem(1)->text(1), QString());
        EXPECT_EQ(v.lista->topLevelItem(1)->text(2), QStringLiteral("c"));
        EXPECT_EQ(v.lista->topLevelItem(2)->text(26), QStringLiteral("26"));
        EXPECT_EQ(intestazioni(v.lista).mid(v.colonne), QStringList(27 - v.colonne, QString()));

        // A second file is appended; "Azzera tabella" keeps the columns.
        apri(v, "x\ty\n");
        EXPECT_EQ(v.lista->topLevelItemCount(), 4);
        QTest::mouseClick(v.azzera, Qt::LeftButton);
        EXPECT_EQ(v.lista->topLevelItemCount(), 0);
        EXPECT_EQ(v.lista->columnCount(), 27);

        // A file that is not text reads nothing and says why.
        apri(v, "a\tb\n");
        apri(v, "%PDF-1.5\nabc\tdef\n");
        apri(v, QByteArray("abc\0def", 7));
        EXPECT_EQ(v.lista->topLevelItemCount(), 1);
        EXPECT_EQ(seam->messaggi.size(), 2);
        seam->messaggi.clear();
    }
    // Closing and opening again gives the designed grid, empty.
    FinestraImportazione::istanza()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controllo<QTreeWidget>(FinestraImportazione::istanza(), "ListaInseriti")->columnCount(), 25);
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

        // A failure at row 13: the database's text, nothing stored, the grid kept.
        apri(v, righe(25, v.colonne));
        Importazione::impostaGuastoDiProva(13);
        v.importa->click();
        Importazione::impostaGuastoDiProva(0);
        ASSERT_EQ(seam->messaggi.size(), 1);
        EXPECT_TRUE(seam->messaggi[0].startsWith(QStringLiteral("Guasto simulato alla riga 13")));
        EXPECT_TRUE(seam->messaggi[0].contains(QStringLiteral("nessun modulo")));
        EXPECT_EQ(v.lista->topLevelItemCount(), 25);
        EXPECT_EQ(moduli(), 0);
        EXPECT_TRUE(v.importa->isEnabled());

        // "Annulla" pressed while the rows are stored; meanwhile the other
        // import window takes no input.
        apri(altra, "riga\tdell'altra\n");
        QTimer::singleShot(0, v.annulla, [b = QPointer<QPushButton>(v.annulla), azzera = altra.azzera] {
            QTest::mouseClick(azzera, Qt::LeftButton);
            if (b && b->isVisible())
                QTest::mouseClick(b, Qt::LeftButton);
        });
        v.importa->click();
        EXPECT_EQ(altra.lista->topLevelItemCount(), 1);
        QTest::mouseClick(altra.azzera, Qt::LeftButton);
        EXPECT_EQ(altra.lista->topLevelItemCount(), 0);
        ASSERT_EQ(seam->messaggi.size(), 2);
        EXPECT_EQ(seam->messaggi[1], QStringLiteral("Importazione annullata: nessun modulo è stato importato."));
        EXPECT_EQ(v.lista->topLevelItemCount(), 25);
        EXPECT_EQ(moduli(), 0);
        EXPECT_FALSE(v.annulla->isVisible());

        // The store: the bar moves every ten rows, then the grid empties.
        QList<int> valori;
        seam->alMessaggio = [&](const QString&) { valori << v.barra->value(); };
        int massimo = -1;
        QTimer::singleShot(0, v.barra, [&] { massimo = v.barra->maximum(); });
        v.importa->click();
        seam->alMessaggio = nullptr;
        ASSERT_EQ(seam->messaggi.size(), 3);
        EXPECT_EQ(seam->messaggi[2],
                  QStringLiteral("Importazione avvenuta con successo\n\nModuli archiviati: 25\nRighe saltate: 0"));
        EXPECT_EQ(massimo, 3);
        EXPECT_EQ(valori, QList<int>{0});
        EXPECT_EQ(v.barra->maximum(), 3);
        EXPECT_EQ(v.lista->topLevelItemCount(), 0);
        EXPECT_EQ(moduli(), 25);
        seam->messaggi.clear();
    }
    // Seven codes in column 0 and one more, "v12", as the F23 second taxpayer.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 8);
}

TEST_F(FinestreImportazioneProva, StampaNotaEArchivioNonDisponibile)
{
    auto* w = FinestraImportazioneF24Sempl::istanza();
    w->show();
    const Vista v = vista(w, 18);
    EXPECT_FALSE(controllo<QCheckBox>(w, "SelStampaNota")->isChecked());
    controllo<QCheckBox>(w, "SelStampaNota")->setChecked(true);
    apri(v, "\tsenza codice\nRSS\tRossi\t\t05-03-1980\n");
    v.importa->click();
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_EQ(seam->messaggi[0],
              QStringLiteral("Importazione avvenuta con successo\n\nModuli archiviati: 1\nRighe saltate: 1"));
    EXPECT_EQ(valoreSql(QStringLiteral("select selstampanota from deleghef24sempl")).toInt(), 1);
    EXPECT_TRUE(controllo<QCheckBox>(w, "SelStampaNota")->isChecked());

    // Without the data file the store says so and keeps the rows.
    apri(v, "RSS\tRossi\n");
    appoggioSQLite::chiudi();
    v.importa->click();
    ASSERT_EQ(seam->messaggi.size(), 2);
    EXPECT_TRUE(seam->messaggi[1].startsWith(QStringLiteral("Archivio non disponibile")));
    EXPECT_EQ(v.lista->topLevelItemCount(), 1);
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

} // namespace
