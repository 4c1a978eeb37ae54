#include "import/ui/FinestraImportazioneComune.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <atomic>
#include <new>

#include "app/DbError.h"
#include "app/FileTypes.h"
#include "app/Interazione.h"
#include "app/ui/TestoTagliato.h"
#include "app/appoggioSQLite.h"
#include "app/ui/AttesaDialoghi.h"
#include "app/ui/LavoroSuArchivio.h"
#include "import/LettoreImportazione.h"
#include "import/ModelloImportazione.h"
#include "import/ui/AiutoImportazione.h"

namespace
{
constexpr int LarghezzaProgetto = 645;
constexpr int AltezzaProgetto = 360;
// A tax code of the widest letters, for the width of the tax-code columns.
constexpr char16_t CodiceLargo[] = u"MWMWMW88M88M888W";
} // namespace

// The outcome of one work, shared by the worker and the window; the window
// reads it only once the work has ended or the decision was taken.
struct FinestraImportazioneComune::Risultato {
    LettoreImportazione::Esito lettura;
    Importazione::Esito esito;
    QString errore;    // the database's text
    QString messaggio; // a failure told in full (memory, the unexpected)
    Importazione::Decisione decisione;
};

FinestraImportazioneComune::FinestraImportazioneComune()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_timer.setInterval(IntervalloAggiornamento);
    connect(&m_timer, &QTimer::timeout, this, &FinestraImportazioneComune::aggiorna);
}

FinestraImportazioneComune::~FinestraImportazioneComune()
{
    // Never waits: the work is told to stop, a store stores nothing (unless
    // it had committed), and whatever the worker still does is its own.
    if (m_segnale)
        m_segnale->annulla();
    if (m_risultato)
        m_risultato->decisione.annulla();
    if (m_stato == Stato::Archiviazione)
        LavoroSuArchivio::termina();
}

void FinestraImportazioneComune::prepara(QWidget* contenuto, const Controlli& c, const QStringList& intestazioni,
                                         const LettoreImportazione::Limiti& limiti)
{
    m_contenuto = contenuto;
    m_limiti = limiti;
    m_c = c;
    m_intestazioni = intestazioni;
    setWindowTitle(contenuto->windowTitle());
    impostaContenutoRidimensionabile(this, contenuto, LarghezzaProgetto, AltezzaProgetto);
    contenuto->setMinimumSize(LarghezzaProgetto, AltezzaProgetto);
    contenuto->installEventFilter(this);
    m_c.annulla->hide();

    m_modello = new ModelloImportazione(intestazioni, this);
    QTableView* l = m_c.lista;
    l->setModel(m_modello);
    DelegatoTestoIntero::applica(l);
    l->setShowGrid(true);
    l->setWordWrap(false);
    l->verticalHeader()->hide();
    // One height for every row: a grid of many thousand rows is laid out at once.
    l->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    l->verticalHeader()->setDefaultSectionSize(l->fontMetrics().height() + 4);
    l->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    l->horizontalHeader()->setStretchLastSection(false);

    connect(m_c.azzera, &QPushButton::clicked, this, &FinestraImportazioneComune::PushButton2_Action);
    connect(m_c.apri, &QPushButton::clicked, this, &FinestraImportazioneComune::PushButton6_Action);
    connect(m_c.istruzioni, &QPushButton::clicked, this, &FinestraImportazioneComune::PushButton3_Action);
    connect(m_c.annulla, &QPushButton::clicked, this, &FinestraImportazioneComune::BottoneAnnulla_Action);
    Event_Open();
}

void FinestraImportazioneComune::Event_Open()
{
    dimensionaColonne(0);
    if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
        const int larghezza = qMax(LarghezzaProgetto, schermo->geometry().width());
        move(0, y());
        resize(larghezza, height());
    }
}

void FinestraImportazioneComune::dimensionaColonne(int da)
{
    // Each headed column as wide as its heading; the tax codes whole.
    QHeaderView* h = m_c.lista->horizontalHeader();
    const int codice = m_c.lista->fontMetrics().horizontalAdvance(QString::fromUtf16(CodiceLargo)) + 12;
    const int margine = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 8;
    for (int k = da; k < m_modello->columnCount() && k < m_intestazioni.size(); ++k) {
        int larghezza = qMax(h->sectionSizeHint(k), h->fontMetrics().horizontalAdvance(m_intestazioni.at(k)) + margine);
        if (m_intestazioni.at(k) == QLatin1String("CF"))
            larghezza = qMax(larghezza, codice);
        h->resizeSection(k, larghezza);
    }
}

bool FinestraImportazioneComune::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_contenuto && evento->type() == QEvent::Resize)
        colloca();
    return FinestraChiusura::eventFilter(oggetto, evento);
}

void FinestraImportazioneComune::colloca()
{
    // The grid follows all four edges; "Importa tabella in db", "Azzera
    // tabella", the bar and "Annulla" keep their distance to the right edge
    // (the bar and "Annulla" to the bottom too); the other controls stay.
    // The two buttons on the left move only once they clear "Apri file",
    // which stays where it is: on a narrower window they would cover it.
    const int dx = m_contenuto->width() - LarghezzaProgetto;
    const int dy = m_contenuto->height() - AltezzaProgetto;
    constexpr int SpazioLibero = 637 + 10 - 20; // right of "Apri file", less the buttons' left edge
    const int spostamento = dx >= SpazioLibero ? dx : 0;
    m_c.lista->setGeometry(20, 46, qMax(0, 614 + dx), qMax(0, 294 + dy));
    m_c.importa->move(20 + spostamento, 10);
    m_c.azzera->move(m_c.xAzzera + spostamento, 10);
    m_c.barra->move(486 + dx, 343 + dy);
    m_c.annulla->move(392 + dx, 340 + dy);
}

QList<QStringList> FinestraImportazioneComune::righe() const
{
    QList<QStringList> r;
    const TabellaImportazione& t = m_modello->tabella();
    for (qsizetype i = 0; i < t.righe(); ++i) {
        QStringList celle;
        for (int k = 0; k < m_modello->columnCount(); ++k)
            celle << t.testo(i, k);
        r << celle;
    }
    return r;
}

void FinestraImportazioneComune::PushButton2_Action()
{
    if (m_stato != Stato::Fermo)
        return;
    m_modello->svuota();
}

void FinestraImportazioneComune::PushButton6_Action()
{
    if (m_stato != Stato::Fermo)
        return;
    QPointer<FinestraImportazioneComune> io(this);
    const QString file = Interazione::corrente().fileDaAprire(
        this, QStringLiteral("Apri file"), QString(), FileTypes::filtroDialogo(FileTypes::TextPlain().Name));
    if (!io || file.isEmpty() || m_stato != Stato::Fermo)
        return;
    leggi(file);
}

void FinestraImportazioneComune::leggi(const QString& percorso)
{
    if (m_stato != Stato::Fermo)
        return;
    auto r = std::make_shared<Risultato>();
    m_risultato = r;
    m_segnale = LavoroInSfondo::avvia(
        [r, percorso, limiti = m_limiti](LavoroInSfondo::Segnale& s) {
            try {
                r->lettura = LettoreImportazione::leggiFile(
                    percorso,
                    [&s](qint64 letti, qint64 totale) {
                        s.segna(letti, totale);
                        return !s.annullato();
                    },
                    limiti);
            } catch (const std::bad_alloc&) {
                r->lettura.blocco.reset();
                r->lettura.errore = QStringLiteral("Impossibile leggere il file scelto: memoria insufficiente.");
            } catch (const std::exception& e) {
                r->lettura.blocco.reset();
                r->lettura.errore = QStringLiteral("Impossibile leggere il file scelto: errore inatteso (")
                    + QString::fromLocal8Bit(e.what()) + QStringLiteral(").");
            } catch (...) {
                r->lettura.blocco.reset();
                r->lettura.errore = QStringLiteral("Impossibile leggere il file scelto: errore inatteso.");
            }
        },
        this, [this, r] { fineLettura(r); });
    m_stato = Stato::Lettura;
    abilita(false);
    m_massimoBarra = m_c.barra->maximum();
    m_c.barra->setValue(0);
    m_timer.start();
}

bool FinestraImportazioneComune::concludi(const std::shared_ptr<Risultato>& r)
{
    if (!r || r != m_risultato)
        return false;
    m_timer.stop();
    m_segnale.reset();
    m_risultato.reset();
    m_stato = Stato::Fermo;
    return true;
}

void FinestraImportazioneComune::fineLettura(const std::shared_ptr<Risultato>& r)
{
    if (m_stato != Stato::Lettura || !concludi(r))
        return;
    abilita(true);
    // The bar goes back to what the store left in it.
    m_c.barra->setMaximum(m_massimoBarra);
    m_c.barra->setValue(0);

    if (r->lettura.annullata)
        return;
    if (!r->lettura.errore.isEmpty() || !r->lettura.blocco) {
        avvisa(r->lettura.errore.isEmpty() ? QStringLiteral("Impossibile leggere il file scelto: memoria insufficiente.")
                                           : r->lettura.errore);
        return;
    }
    const int prima = m_modello->columnCount();
    m_modello->aggiungi(std::move(r->lettura.blocco));
    dimensionaColonne(prima);
}

void FinestraImportazioneComune::PushButton3_Action()
{
    AiutoImportazione::mostra();
}

void FinestraImportazioneComune::BottoneAnnulla_Action()
{
    ferma(Avviso::Tutto);
}

void FinestraImportazioneComune::closeEvent(QCloseEvent* evento)
{
    // Work under way is stopped (a store stores nothing) and the window
    // closes at once; the work ends on its own.
    if (m_stato != Stato::Fermo)
        ferma(Avviso::SoloArchiviata);
    FinestraChiusura::closeEvent(evento);
}

void FinestraImportazioneComune::ferma(Avviso avviso)
{
    const std::shared_ptr<Risultato> r = m_risultato;
    if (!r)
        return;
    if (m_segnale)
        m_segnale->annulla();
    if (m_stato == Stato::Lettura) {
        // What the reading gives after this is dropped.
        concludi(r);
        abilita(true);
        m_c.barra->setMaximum(m_massimoBarra);
        m_c.barra->setValue(0);
        return;
    }
    if (m_stato != Stato::Archiviazione)
        return;
    // The worker may still be running: only the decision is read.
    Conclusione c;
    bool dire = avviso == Avviso::Tutto;
    if (r->decisione.annulla()) {
        c.esito.annullata = true; // nothing will be stored, whatever the worker does now
    } else {
        c.esito = r->decisione.esito(); // committed already: the import ended, stored
        dire = avviso != Avviso::Niente;
    }
    fineArchiviazione(r, c, dire);
}

void FinestraImportazioneComune::abilita(bool si)
{
    m_c.importa->setEnabled(si);
    m_c.azzera->setEnabled(si);
    m_c.apri->setEnabled(si);
    m_c.annulla->setVisible(!si);
    m_c.annulla->setEnabled(!si);
}

void FinestraImportazioneComune::aggiorna()
{
    if (!m_segnale)
        return;
    const qint64 fatto = m_segnale->fatto();
    if (m_stato == Stato::Lettura) {
        const qint64 totale = m_segnale->totale();
        m_c.barra->setMaximum(100);
        m_c.barra->setValue(totale > 0 ? int(fatto * 100 / totale) : 0);
        return;
    }
    // The bar moves on by one every ten rows stored; the grid shows the row
    // being stored.
    if (m_c.barra->value() != int(fatto / 10))
        m_c.barra->setValue(int(fatto / 10));
    const int riga = int(fatto) - 1;
    if (riga >= 0 && riga != m_ultimaSelezionata && riga < m_modello->rowCount()) {
        m_ultimaSelezionata = riga;
        m_c.lista->selectRow(riga);
        m_c.lista->scrollTo(m_modello->index(riga, 0));
    }
}

QString FinestraImportazioneComune::avvisoUscita()
{
    return QStringLiteral("È in corso un'importazione: chiudendo non verrà archiviato nessun modulo.");
}

void FinestraImportazioneComune::archivia(Importa importa)
{
    if (m_stato != Stato::Fermo || !appoggioSQLite::verificaArchivio(this))
        return;
    const TabellaImportazione righe = m_modello->tabella();
    m_c.barra->setMaximum(int((righe.righe() + 9) / 10));
    m_c.barra->setValue(0);
    m_ultimaSelezionata = -1;

    auto r = std::make_shared<Risultato>();
    m_risultato = r;
    // A name of its own for every store: a store of a window already gone
    // may still be rolling back on its connection.
    static std::atomic<quint64> numero{0};
    const QString nome = QStringLiteral("brivon-importazione-%1").arg(++numero);
    m_stato = Stato::Archiviazione;
    abilita(false);
    LavoroSuArchivio::inizia(
        this, [this](bool conMessaggi) { ferma(conMessaggi ? Avviso::SoloArchiviata : Avviso::Niente); },
        avvisoUscita());
    m_segnale = LavoroInSfondo::avvia(
        [r, righe, importa = std::move(importa), nome](LavoroInSfondo::Segnale& s) {
            // Whatever fails, nothing is stored (the transaction rolls back
            // as it unwinds) and the window hears why.
            const auto fallita = [&r](const QString& messaggio) {
                r->messaggio = messaggio;
                r->decisione.annulla();
            };
            try {
                QSqlDatabase c = appoggioSQLite::apriConnessione(nome);
                try {
                    // The import keeps what it writes in its own cache until
                    // it commits, so that a read of the program's connection
                    // never waits on its lock. Only pages past twice the
                    // size of the rows (a file of very short lines) go to the
                    // file before: memory stays bounded, and the windows
                    // that read the data are disabled meanwhile anyway.
                    QSqlQuery q(c);
                    qint64 pagina = 4096;
                    if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next() && q.value(0).toLongLong() > 0)
                        pagina = q.value(0).toLongLong();
                    const qint64 soglia = qMax<qint64>(64LL << 20, 2 * righe.byte()) / pagina;
                    q.exec(QStringLiteral("PRAGMA cache_spill = ") + QString::number(qMin<qint64>(soglia, 1 << 30)));
                    // Pages only read (the taxpayers looked up) need not stay.
                    q.exec(QStringLiteral("PRAGMA cache_size = -2048"));
                    q = QSqlQuery();
                    r->esito = importa(
                        Importazione::RigheTabella(righe),
                        [&s, &r](int fatte) {
                            s.segna(fatte);
                            return !r->decisione.annullata();
                        },
                        c, &r->decisione);
                } catch (const DbError& e) {
                    r->errore = e.testo();
                    r->decisione.annulla();
                } catch (const std::bad_alloc&) {
                    fallita(QStringLiteral("Importazione non eseguita: memoria insufficiente."));
                } catch (const std::exception& e) {
                    fallita(QStringLiteral("Importazione non eseguita: errore inatteso (") + QString::fromLocal8Bit(e.what())
                            + QStringLiteral(")."));
                } catch (...) {
                    fallita(QStringLiteral("Importazione non eseguita: errore inatteso."));
                }
                c = QSqlDatabase();
                appoggioSQLite::chiudiConnessione(nome);
            } catch (const DbError& e) {
                r->errore = e.testo();
                r->decisione.annulla();
            } catch (const std::bad_alloc&) {
                fallita(QStringLiteral("Importazione non eseguita: memoria insufficiente."));
            } catch (...) {
                fallita(QStringLiteral("Importazione non eseguita: errore inatteso."));
            }
        },
        this, [this, r] {
            if (m_stato != Stato::Archiviazione)
                return;
            // The worker has ended: its result is whole. What was committed
            // is stored, whatever failed after it; what was not, is not.
            Conclusione c;
            if (r->decisione.archiviata()) {
                c.esito = r->decisione.esito();
            } else {
                c = {r->esito, r->errore, r->messaggio};
                c.esito.annullata = c.esito.annullata || (c.errore.isEmpty() && c.messaggio.isEmpty());
            }
            fineArchiviazione(r, c, true);
        });
    m_timer.start();
}

void FinestraImportazioneComune::fineArchiviazione(const std::shared_ptr<Risultato>& r, const Conclusione& c,
                                                   bool conMessaggi)
{
    if (!concludi(r))
        return;
    LavoroSuArchivio::termina();
    abilita(true);
    m_c.barra->setValue(0);
    // An empty grid leaves no maximum: the bar would show a busy stripe.
    if (m_c.barra->maximum() == 0)
        m_c.barra->setMaximum(100);
    // The grid stops following the store: no row stays selected or current
    // (the last row a tick showed is not where a store stopped or failed).
    m_c.lista->selectionModel()->clear();

    const bool riuscita = c.errore.isEmpty() && c.messaggio.isEmpty() && !c.esito.annullata;
    if (riuscita)
        m_modello->svuota();
    if (!conMessaggi)
        return;
    if (!c.messaggio.isEmpty()) {
        avvisa(c.messaggio);
        return;
    }
    if (!c.errore.isEmpty()) {
        avvisa(QStringLiteral("Importazione non eseguita: nessun modulo è stato importato.\n\n") + c.errore);
        return;
    }
    if (c.esito.annullata) {
        avvisa(QStringLiteral("Importazione annullata: nessun modulo è stato importato."));
        return;
    }
    const Importazione::Esito& e = c.esito;
    QString testo = QStringLiteral("Importazione avvenuta con successo\n\nModuli archiviati: ")
        + QString::number(e.archiviati) + QStringLiteral("\nRighe saltate: ") + QString::number(e.saltate);
    if (e.importiNonValidi > 0) {
        QStringList numeri;
        for (qsizetype n : e.righeImportiNonValidi)
            numeri << QString::number(n);
        testo += QStringLiteral("\nModuli con un importo non valido: ") + QString::number(e.importiNonValidi)
            + (e.importiNonValidi == 1 ? QStringLiteral(" (riga ") : QStringLiteral(" (righe "))
            + numeri.join(QStringLiteral(", "))
            + (e.importiNonValidi > numeri.size() ? QStringLiteral(" e altre") : QString())
            + QStringLiteral("): non si potranno stampare finché l'importo non sarà corretto.");
    }
    avvisa(testo);
}

void FinestraImportazioneComune::avvisa(const QString& testo)
{
    AttesaDialoghi::quandoLibero([finestra = QPointer<FinestraImportazioneComune>(this), testo] {
        Interazione::corrente().messaggio(testo, finestra.data());
    });
}
