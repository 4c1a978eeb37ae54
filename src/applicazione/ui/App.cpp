#include "applicazione/ui/App.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include "app/ComandiApplicazione.h"
#include "app/DbError.h"
#include "app/FileArchivio.h"
#include "app/Impostazioni.h"
#include "app/Interazione.h"
#include "app/Schema.h"
#include "app/TestiErrore.h"
#include "app/appoggioSQLite.h"
#include "app/ui/FinestraInfo.h"
#include "app/ui/StampaListaUi.h"
#include "backup/CopiaArchivio.h"
#include "applicazione/ui/AreeModulo.h"
#include "applicazione/ui/DopoPrimoDisegno.h"
#include "backup/ui/EseguiBackUp.h"
#include "backup/ui/EseguiRipristino.h"
#include "navigation/ui/FinestraPrincipale.h"

App::App() : QObject(qApp)
{
    setObjectName(QStringLiteral("App"));
    // The shared menu bar runs these through the command registry.
    using ComandiApplicazione::Comando;
    ComandiApplicazione::registra(Comando::FormatoDiStampa, [this] { _ArchivioFormatodistampa_Action(); });
    ComandiApplicazione::registra(Comando::InfoSuBrivon, [this] { _ArchivioInfosuBrivon_Action(); });
    ComandiApplicazione::registra(Comando::Backup, [this] { _BackUpRipristinoEseguireBackup_Action(); });
    ComandiApplicazione::registra(Comando::Ripristino, [this] { _BackUpRipristinoEseguireripristino_Action(); });
    ComandiApplicazione::registra(Comando::Esci, [this] { esci(); });
}

App* App::istanza()
{
    static App* a = new App();
    return a;
}

bool App::Event_Open()
{
    if (!iniziaApertura())
        return false;
    completaApertura();
    return true;
}

bool App::iniziaApertura()
{
    m_autoQuit = true;
    registraAreeModulo();
    QApplication::setQuitOnLastWindowClosed(true);
    Impostazioni::preparaAllAvvio();
    const FileArchivio::Esito esito = FileArchivio::avviaBlocco();
    if (esito.stato == FileArchivio::Esito::GiaInEsecuzione) {
        // The other copy keeps the data file; this one ends without touching it.
        Interazione::corrente().messaggio(esito.messaggio);
        return false;
    }
    return true;
}

void App::completaApertura()
{
    FileArchivio::Esito esito = FileArchivio::completaAvvio();
    // Over the main window when it is already on screen (it may go while a
    // message is open).
    const QPointer<QWidget> finestra = FinestraPrincipale::aperta();
    if (esito.stato == FileArchivio::Esito::DatiMancanti)
        esito = decidiDatiMancanti(esito, finestra);
    if (!esito.messaggio.isEmpty())
        Interazione::corrente().messaggio(esito.messaggio, finestra);

    // What a backup cut short left on the desktop is the program's own.
    CopiaArchivio::rimuoviAvanziBackup(EseguiBackUp::cartellaScrivania());

    for (const QString& p : percorsiVecchioArchivio()) {
        if (QFile::exists(p)) {
            Interazione::corrente().messaggio(avvisoVecchioArchivio(), finestra);
            break;
        }
    }
    emit aperturaCompletata();
}

FileArchivio::Esito App::decidiDatiMancanti(const FileArchivio::Esito& esito, QWidget* padre)
{
    const QPointer<QWidget> finestra(padre);
    const QString dati = appoggioSQLite::dbfile();
    // Kept files found damaged, or refused, while offered here: the next
    // newest is offered instead.
    QStringList inutilizzabili;
    QString avviso;
    for (;;) {
        QString conservato;
        for (const QString& k : FileArchivio::fileConservati(FileArchivio::percorsoRisolto(dati))) {
            if (!inutilizzabili.contains(k)) {
                conservato = k;
                break;
            }
        }
        QStringList pulsanti;
        if (!conservato.isEmpty())
            pulsanti << QStringLiteral("Rimetti i dati");
        pulsanti << QStringLiteral("Crea un archivio vuoto") << QStringLiteral("Non ora");
        QString testoDomanda = inutilizzabili.isEmpty() ? esito.messaggio : avviso;
        if (!inutilizzabili.isEmpty() && !conservato.isEmpty())
            testoDomanda += QStringLiteral("\n\nAccanto all'archivio ci sono altri dati di prima di un ripristino (")
                + QFileInfo(conservato).fileName() + QStringLiteral(").");
        const QString domanda = conservato.isEmpty()
            ? QStringLiteral("Creare un archivio vuoto?")
            : QStringLiteral("Rimettere al loro posto i dati di prima del ripristino? Il file da cui vengono resta dov'è.");
        const int scelta = Interazione::corrente().domanda(testoDomanda, domanda, pulsanti, 0, int(pulsanti.size()) - 1,
                                                           finestra, Interazione::Icona::Avviso);
        const QString testo = pulsanti.value(scelta);
        if (testo == QLatin1String("Rimetti i dati")) {
            FileArchivio::Esito e = FileArchivio::rimettiConservato(conservato, [](const QString& copia) {
                QString dettaglio;
                if (CopiaArchivio::verifica(copia, &dettaglio) == CopiaArchivio::Verdetto::Valido)
                    return QString();
                return dettaglio.isEmpty() ? QStringLiteral("controllo non superato") : dettaglio;
            });
            if (e.stato != FileArchivio::Esito::ConservatoNonUsabile)
                return e;
            // Not usable, but still the user's: it stays where it is.
            inutilizzabili << conservato;
            avviso = e.messaggio;
            continue;
        }
        // The kept files offered and not put back stay where they are.
        if (testo == QLatin1String("Crea un archivio vuoto"))
            return FileArchivio::creaArchivioVuoto();
        // Nothing is made: the actions that need the data file say why.
        return {FileArchivio::Esito::NonDisponibile, QString()};
    }
}

bool App::avviaProgramma()
{
    if (!iniziaApertura())
        return false;
    // What the data file holds is not on the main window: it is shown first,
    // and anything that needs the file before it is opened opens it then.
    FinestraPrincipale* finestra = FinestraPrincipale::istanza();
    new DopoPrimoDisegno(finestra, [this] { completaApertura(); });
    finestra->show();
    // Active from the start, with or without a window manager: the
    // navigation's keys work from the first press.
    finestra->activateWindow();
    return true;
}

void App::Event_Close() { FileArchivio::termina(); }

void App::AggiornamentoDatabase()
{
    try {
        Schema::aggiornaDatabase(appoggioSQLite::db());
    } catch (const DbError& e) {
        Interazione::corrente().messaggio(TestiErrore::perUtente(TestiErrore::aggiornamentoArchivio(), e));
    }
}

QString App::avvisoVecchioArchivio()
{
    return QStringLiteral("Attenzione!!!! Avviso importantissimo!!!") + QChar(13)
        + QStringLiteral("Nella nuova versione di Brivon è stato aggiornato il motore del database. E' necessario quindi "
                         "procedere a un aggiornamento del file di archivio che attualmente possedete. L'aggiornamento è "
                         "gratuito e semplice e dovrà essere effettuato tramite un software che dovrete richiedere "
                         "inviandoci una mail all'indirizzo ")
        + Impostazioni::emailAssistenza()
        + QStringLiteral(" . Il software di aggiornamento vi verrà inviato gratuitamente entro poche ore dalla richiesta.");
}

QStringList App::percorsiVecchioArchivio()
{
    QStringList p;
    if (QCoreApplication::instance())
        p << QCoreApplication::applicationDirPath() + QStringLiteral("/pagamenti.sdb");
    p << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pagamenti.sdb");
    return p;
}

bool App::_BackUpRipristinoEseguireBackup_Action()
{
    EseguiBackUp* w = EseguiBackUp::istanza();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool App::_BackUpRipristinoEseguireripristino_Action()
{
    EseguiRipristino* w = EseguiRipristino::istanza();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool App::_ArchivioFormatodistampa_Action()
{
    StampaLista::GeneraFormatoDiStampa(QApplication::activeWindow());
    return true;
}

bool App::_ArchivioInfosuBrivon_Action()
{
    FinestraInfo* w = FinestraInfo::istanza();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void App::esci() { FinestraPrincipale::esci(); }
