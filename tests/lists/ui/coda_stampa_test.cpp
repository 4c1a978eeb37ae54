// Printing to a real print queue: the private CUPS server of the test
// services (scripts/services/cups.sh), whose backend writes each job to its
// own file with its title. "Stampa tutti" of every family gives one job per
// form, with the form's pages, titled after the form; a form window's print
// is titled the same way. Skipped when no such server runs.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPrinterInfo>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include "app/StampaLista.h"
#include "app/stampa/TestoPdf.h"
#include "app/ui/StampaListaUi.h"
#include "common/Fixture.h"
#include "common/StampaQt.h"
#include "forms/f23/ui/FinestraNuovoF23.h"
#include "forms/f23/ui/RegistraF23.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24/ui/RegistraF24.h"
#include "forms/f24elements/ui/RegistraF24EI.h"
#include "forms/f24simplified/ui/RegistraF24Sempl.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "lists/ui/StampaTutti.h"

namespace {

struct LavoroInCoda {
    QString titolo;
    QString pdf;
};

class CodaDiStampa : public BancaDatiProva {
protected:
    void SetUp() override
    {
        m_lavori = qEnvironmentVariable("BRIVON_TEST_CUPS_LAVORI");
        m_coda = qEnvironmentVariable("BRIVON_TEST_CUPS_CODA");
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || m_lavori.isEmpty() || m_coda.isEmpty())
            GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
        BancaDatiProva::SetUp();
        registraModuloF23();
        registraModuloF24();
        registraModuloF24EI();
        registraModuloF24Sempl();
        ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(m_coda));
        // The stored format: the server's default queue, as the page-setup
        // dialog confirmed shows it.
        StampaLista::GeneraFormatoDiStampa();
        const auto formato = StampaLista::formatoDaTesto(StampaLista::LeggiFormatoDaPrefs());
        ASSERT_TRUE(formato);
        ASSERT_EQ(formato->stampante, m_coda);
        seam->dialoghiFormato = 0;
        // A mark of this test in every surname and date, so that only its
        // own jobs are counted in a queue other runs may share.
        m_segno = QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }

    // The finished jobs of this test (their title holds the mark), waiting up
    // to a generous bound until there are `quanti`.
    QList<LavoroInCoda> lavori(int quanti) const
    {
        QList<LavoroInCoda> r;
        const QDeadlineTimer limite(90000);
        do {
            r.clear();
            const QDir d(m_lavori);
            for (const QString& nome : d.entryList({QStringLiteral("lavoro-*.titolo")}, QDir::Files)) {
                QFile f(d.filePath(nome));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QString titolo = QString::fromUtf8(f.readAll());
                if (!titolo.contains(m_segno))
                    continue;
                const QString pdf = d.filePath(nome.chopped(int(qstrlen(".titolo"))) + QStringLiteral(".pdf"));
                if (QFile::exists(pdf))
                    r.append({titolo, pdf});
            }
            if (r.size() >= quanti)
                break;
            QThread::msleep(100);
        } while (!limite.hasExpired());
        return r;
    }

    QString m_lavori;
    QString m_coda;
    QString m_segno;
};

} // namespace

TEST_F(CodaDiStampa, StampaTuttiOfEveryFamilyGivesOneTitledJobPerFormWithItsPages)
{
    const QString rossi = QStringLiteral("Rossi") + m_segno;
    const QString verdi = QStringLiteral("Verdi") + m_segno;
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA70C05H501U', '%1')").arg(rossi));
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (2, 'VRDLGU80A01F205X', '%1')").arg(verdi));

    struct Famiglia {
        const char* tabella;
        const char* modello;
        int pagine;
    };
    const Famiglia famiglie[] = {
        {"deleghef24", "F24", 3},
        {"deleghef23", "F23", 3},
        {"deleghef24sempl", "F24 semplificato", 1},
        {"deleghef24eid", "F24 elementi identificativi", 3},
    };
    // Three forms each: two taxpayers, and one whose taxpayer is gone (its
    // title says so, and carries the mark in its date).
    QMap<QString, int> attesi; // title -> pages
    QMap<QString, QString> cognomi; // title -> surname printed on page 1
    for (const Famiglia& f : famiglie) {
        const QString tabella = QString::fromLatin1(f.tabella);
        const QString modello = QString::fromLatin1(f.modello);
        sql(QStringLiteral("insert into %1 (id, idintestazione, delegadata) values (1, 1, '01022024'), "
                           "(2, 2, '02022024'), (3, 9, '03%2')")
                .arg(tabella, m_segno));
        const QString t1 = QStringLiteral("Brivon – ") + modello + QLatin1Char(' ') + rossi + QStringLiteral(" 01022024");
        const QString t2 = QStringLiteral("Brivon – ") + modello + QLatin1Char(' ') + verdi + QStringLiteral(" 02022024");
        const QString t3 = QStringLiteral("Brivon – ") + modello + QStringLiteral(" senza intestatario 03") + m_segno;
        attesi.insert(t1, f.pagine);
        attesi.insert(t2, f.pagine);
        attesi.insert(t3, f.pagine);
        cognomi.insert(t1, rossi.toUpper());
        cognomi.insert(t2, verdi.toUpper());

        const StampaTutti::Risultato r = StampaTutti::esegui(nullptr, tabella, QString());
        EXPECT_EQ(r.stato, StampaTutti::Risultato::Completato) << f.tabella << ": " << seam->messaggi.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.stampati, 3) << f.tabella;
    }
    EXPECT_EQ(seam->dialoghiStampa, 0);

    const QList<LavoroInCoda> trovati = lavori(int(attesi.size()));
    QMap<QString, int> pagine;
    for (const LavoroInCoda& l : trovati) {
        EXPECT_FALSE(pagine.contains(l.titolo)) << "two jobs titled " << l.titolo.toStdString();
        pagine.insert(l.titolo, paginePdf(l.pdf));
        if (cognomi.contains(l.titolo)) {
            bool trovato = false;
            for (const ParolaPdf& p : parolePdf(l.pdf))
                trovato = trovato || (p.pagina == 1 && p.testo == cognomi.value(l.titolo));
            EXPECT_TRUE(trovato) << l.titolo.toStdString() << " does not print its surname";
        }
    }
    EXPECT_EQ(pagine, attesi);
}

TEST_F(CodaDiStampa, AFormWindowsPrintIsTitledAfterTheFormItShows)
{
    const QString bianchi = QStringLiteral("Bianchi") + m_segno;
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'BNCMRA70C05H501U', '%1')")
            .arg(bianchi));
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata) values (4, 1, '16022024')"));
    sql(QStringLiteral("insert into deleghef23 (id, idintestazione, delegadata) values (5, 1, '')"));

    FinestraNuovoF24* f24 = FinestraNuovoF24::istanza();
    f24->RecuperoDatiDaDB(QStringLiteral("4"));
    f24->StampaModulo(true);
    FinestraNuovoF23* f23 = FinestraNuovoF23::istanza();
    f23->RecuperoDatiDaDB(QStringLiteral("5"));
    f23->StampaModulo(true);
    EXPECT_TRUE(seam->messaggi.isEmpty()) << seam->messaggi.join(QLatin1Char('\n')).toStdString();

    QStringList titoli;
    for (const LavoroInCoda& l : lavori(2)) {
        titoli << l.titolo;
        EXPECT_EQ(paginePdf(l.pdf), 3) << l.titolo.toStdString();
    }
    titoli.sort();
    EXPECT_EQ(titoli, (QStringList{QStringLiteral("Brivon – F23 ") + bianchi + QStringLiteral(" senza data"),
                                   QStringLiteral("Brivon – F24 ") + bianchi + QStringLiteral(" 16022024")}));
}
