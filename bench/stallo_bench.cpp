// The longest stall of the window's event loop while the user waits on a
// backup and a restore of a data file of about 200 MB, one "Stampa" of a
// form window (a stored F24 to a PDF file) and one "Stampa tutti" of 100
// stored F24s from their list. A 1 ms timer notes the gaps between its ticks
// from the press of the button to the end of the action; each action runs
// three times, and its longest gap is printed. The last line is
// "rapporto <longest stall of all / 100 ms>".
//
//   ./bench_stallo
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "ArchivioGrande.h"
#include "StampaProva.h"
#include "backup/ui/EseguiBackUp.h"
#include "backup/ui/EseguiRipristino.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "lists/ui/FinestraElencoModuli.h"

namespace
{

constexpr int Prove = 3;
constexpr int Moduli = 100;
const QString DataModuli = QStringLiteral("01012025"); // the forms "Stampa tutti" prints

struct Misura {
    qint64 stalloNs = 0;
    qint64 durataNs = 0;
    bool riuscita = false;
};

// Runs `azione` (pressing a button; true when it did its work) from inside
// the event loop, with a 1 ms timer beating beside it; the longest gap
// between two beats, the action included.
Misura duranteLAzione(const std::function<bool()>& azione)
{
    Misura m;
    QEventLoop ciclo;
    QElapsedTimer t;
    qint64 ultimo = 0;
    QTimer battito;
    battito.setTimerType(Qt::PreciseTimer);
    QObject::connect(&battito, &QTimer::timeout, &ciclo, [&] {
        m.stalloNs = std::max(m.stalloNs, t.nsecsElapsed() - ultimo);
        ultimo = t.nsecsElapsed();
    });
    QTimer::singleShot(5, &ciclo, [&] {
        const qint64 inizio = t.nsecsElapsed();
        m.riuscita = azione();
        m.durataNs = t.nsecsElapsed() - inizio;
        QTimer::singleShot(5, &ciclo, &QEventLoop::quit);
    });
    t.start();
    battito.start(1);
    ciclo.exec();
    m.stalloNs = std::max(m.stalloNs, t.nsecsElapsed() - ultimo);
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    StampaProva::RisposteStampa* risposte = StampaProva::rispondi();
    const qint64 primo = ArchivioGrande::prepara() ? StampaProva::registraModuli(Moduli, DataModuli) : -1;
    if (!StampaProva::prontoPerStampare(primo))
        return 1;
    std::printf("archivio di %.0f MB\n", double(QFileInfo(appoggioSQLite::dbfile()).size()) / (1024 * 1024));
    const QString pdf = QDir(ArchivioGrande::scrivania()).filePath(QStringLiteral("stampa.pdf"));
    const QString backup = QDir(ArchivioGrande::scrivania()).filePath(QStringLiteral("Brivon_prova.backup"));

    struct Azione {
        const char* nome;
        std::function<bool()> esegui;
        std::function<void()> prepara;
    };
    int lavori = 0;
    const Azione azioni[] = {
        { "\"Stampa\" di un F24 dalla sua finestra",
            [&] {
                QFile::remove(pdf);
                risposte->messaggi = 0;
                FinestraNuovoF24::aperta()->findChild<QPushButton*>(QStringLiteral("PushButton4"))->click();
                return risposte->messaggi == 0 && QFile::exists(pdf);
            },
            [&] {
                risposte->filePdf = pdf;
                FinestraNuovoF24* f = FinestraNuovoF24::istanza();
                f->show();
                f->RecuperoDatiDaDB(QString::number(primo));
            } },
        { "\"Stampa tutti\" di 100 F24 dal loro elenco",
            [&] {
                lavori = 0;
                risposte->messaggi = 0;
                FinestraElencoF24::aperta()->findChild<QPushButton*>(QStringLiteral("BottoneVedi11"))->click();
                return lavori == Moduli && risposte->ultimoMessaggio == QLatin1String("Stampe completate");
            },
            [&] {
                if (FinestraNuovoF24* f = FinestraNuovoF24::aperta())
                    f->close();
                FinestraElencoF24* w = FinestraElencoF24::istanza();
                w->show();
                w->activateWindow();
                w->findChild<QLineEdit*>(QStringLiteral("CamppoRicerca"))->setText(DataModuli);
                w->findChild<QPushButton*>(QStringLiteral("BottoneVedi1"))->click(); // "Ricerca"
                w->esecutoreStampa = [&](const LavoroStampa::Lavoro& l, const LavoroStampa::Opzioni& o) {
                    LavoroStampa::Opzioni suFile = o;
                    suFile.filePdf = QDir(ArchivioGrande::scrivania()).filePath(QStringLiteral("lotto_%1.pdf").arg(lavori++));
                    return LavoroStampa::esegui(l, suFile);
                };
            } },
        { "backup di 200 MB",
            [&] {
                QFile::remove(backup);
                EseguiBackUp* w = EseguiBackUp::istanza();
                w->findChild<QLineEdit*>(QStringLiteral("NomeFileBackUp"))->setText(QFileInfo(backup).fileName());
                risposte->messaggi = 0;
                w->findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return risposte->messaggi == 0 && !EseguiBackUp::aperta() && QFile::exists(backup);
            },
            [&] {
                if (FinestraElencoF24* w = FinestraElencoF24::aperta())
                    w->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } },
        { "ripristino di 200 MB",
            [&] {
                EseguiRipristino* w = EseguiRipristino::istanza();
                risposte->file = backup;
                risposte->ultimoMessaggio.clear();
                w->findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return risposte->ultimoMessaggio == QLatin1String("Ripristino avvenuto correttamente");
            },
            [] {} },
    };
    qint64 peggiore = 0;
    for (const Azione& a : azioni) {
        a.prepara();
        QApplication::processEvents();
        qint64 stallo = 0;
        qint64 durata = 0;
        for (int i = 0; i < Prove; ++i) {
            const Misura m = duranteLAzione(a.esegui);
            if (!m.riuscita) {
                std::fprintf(stderr, "%s non riuscito: %s\n", a.nome, qPrintable(risposte->ultimoMessaggio));
                return 1;
            }
            stallo = std::max(stallo, m.stalloNs);
            durata = std::max(durata, m.durataNs);
        }
        std::printf("%s: stallo massimo %.0f ms (durata massima %.0f ms, %d prove)\n", a.nome, double(stallo) / 1e6,
            double(durata) / 1e6, Prove);
        peggiore = std::max(peggiore, stallo);
    }
    appoggioSQLite::chiudi();
    std::printf("rapporto %.2f\n", double(peggiore) / 1e6 / 100.0);
    return 0;
}
