// "Stampa" of a form window holding a stored ordinary F24, timed as the user
// waits: from the answered print dialog (a PDF file chosen, the answer given
// at once) to the written job, through the program's own print job, which
// decodes the page images for that job and lets them go after it. The floor
// does the same work the simplest fast way: the same three page images
// decoded from the same files, the same texts at the same places shaped into
// glyph runs inside its clock, one PDF written. The two sides alternate; the
// medians are printed, and last "rapporto <Stampa over floor>".
//
//   ./bench_stampa_finestra [rounds, default 9]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "StampaProva.h"
#include "app/Impostazioni.h"
#include "forms/f24/ui/FinestraNuovoF24.h"

int main(int argc, char** argv)
{
    QTemporaryDir cartella;
    StampaProva::ambiente(cartella);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int volte = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    Impostazioni::ricarica();
    StampaProva::RisposteStampa* risposte = StampaProva::rispondi();
    const qint64 id = appoggioSQLite::creaDatabase() ? StampaProva::registraModuli(1, QStringLiteral("16062024")) : -1;
    if (!StampaProva::prontoPerStampare(id))
        return 1;
    FinestraNuovoF24* f = FinestraNuovoF24::istanza();
    f->show();
    f->RecuperoDatiDaDB(QString::number(id));
    QApplication::processEvents();
    auto* stampa = f->findChild<QPushButton*>(QStringLiteral("PushButton4"));
    risposte->filePdf = cartella.filePath(QStringLiteral("modulo.pdf"));
    const QString filePavimento = cartella.filePath(QStringLiteral("pavimento.pdf"));
    const StampaProva::Pavimento pavimento;

    const StampaProva::Mediane m = StampaProva::alterna(
        volte,
        [&] {
            QFile::remove(risposte->filePdf);
            risposte->messaggi = 0;
            QElapsedTimer t;
            t.start();
            stampa->click();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (risposte->messaggi != 0 || !QFile::exists(risposte->filePdf) || Immagini::pagineDecodificate() != 0) {
                std::fprintf(stderr, "stampa non riuscita: %s\n", qPrintable(risposte->ultimoMessaggio));
                return -1.0;
            }
            return ms;
        },
        [&] {
            QFile::remove(filePavimento);
            QElapsedTimer t;
            t.start();
            const StampaProva::Pagine pagine = StampaProva::decodificaPagine();
            const bool ok = pagine.valide() && pavimento.stampa(filePavimento, pagine);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            return ok ? ms : -1.0;
        });
    f->close();
    if (m.a <= 0 || m.b <= 0)
        return 1;
    std::printf("\"Stampa\" di un F24 archiviato dalla sua finestra, dal dialogo di stampa al PDF scritto: %.1f ms "
                "(%.0f KB); le stesse pagine decodificate e gli stessi testi composti in glifi in un PDF: %.1f ms "
                "(%.0f KB); mediane di %d prove alternate\n",
        m.a, double(QFileInfo(risposte->filePdf).size()) / 1024.0, m.b, double(QFileInfo(filePavimento).size()) / 1024.0,
        volte);
    std::printf("rapporto %.2f\n", m.a / m.b);
    return 0;
}
