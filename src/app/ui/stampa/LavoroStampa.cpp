#include "app/ui/stampa/LavoroStampa.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QWidget>

#include "app/Immagini.h"
#include "app/NomeBreve.h"
#include "app/Interazione.h"
#include "app/stampa/DisegnoQt.h"
#include "app/stampa/ServizioStampa.h"
#include "app/ui/StampaListaUi.h"
#include "app/ui/stampa/VerificaServizioStampa.h"

namespace LavoroStampa
{
namespace
{

const QString& testoStampanteNonDisponibile()
{
    static const QString t = QStringLiteral("Impossibile aprire la stampante: stampa annullata.");
    return t;
}

Esito fallito(const QString& testo, QWidget* padre)
{
    Interazione::corrente().messaggio(testo, padre);
    return Esito::Fallito;
}

QString testoFileNonScritto(const QFileDevice& f, const QString& nome)
{
    // A short write leaves no error on the file: most often the disk is full.
    const QString motivo = f.error() == QFileDevice::NoError ? QStringLiteral("scrittura incompleta, disco pieno?")
                                                             : f.errorString();
    return QStringLiteral("Impossibile scrivere il file ") + nomeBreve(QDir::toNativeSeparators(nome)) + QStringLiteral(" (")
        + motivo + QStringLiteral("): stampa annullata, il file non è stato creato.");
}

// The device the PDF writer writes through: every write reaches the file
// whole or is remembered as failed. (The writer stops writing after a short
// write without a word, and a short write leaves no error on the file.)
class FileControllato : public QIODevice
{
public:
    explicit FileControllato(QSaveFile& file) : m_file(file) { open(QIODevice::WriteOnly); }
    bool guasto() const { return m_guasto; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* dati, qint64 lunghezza) override
    {
        if (m_guasto)
            return -1;
        const qint64 scritti = m_file.write(dati, lunghezza);
        if (scritti != lunghezza) {
            m_guasto = true;
            return -1;
        }
        return scritti;
    }

private:
    QSaveFile& m_file;
    bool m_guasto = false;
};

// The drawing of a job written to a file: before each new page what was
// written so far is flushed to the file and checked, so that a full disk
// stops the job at once.
class DisegnoSuFile : public Disegno
{
public:
    DisegnoSuFile(Disegno& d, QSaveFile& file, const FileControllato& dispositivo, const QString& nome)
        : m_d(d), m_file(file), m_dispositivo(dispositivo), m_nome(nome)
    {
    }
    void immagine(const QImage& img, const QRectF& destinazione, const QRectF& sorgente) override
    {
        m_d.immagine(img, destinazione, sorgente);
    }
    void carattere(const QString& famiglia, qreal punti, bool grassetto = false) override
    {
        m_d.carattere(famiglia, punti, grassetto);
    }
    void testo(const QString& testo, qreal x, qreal yBase) override { m_d.testo(testo, x, yBase); }
    qreal larghezza(const QString& testo) override { return m_d.larghezza(testo); }
    void nuovaPagina() override
    {
        verifica();
        m_d.nuovaPagina();
    }
    void verifica()
    {
        if (m_dispositivo.guasto() || !m_file.flush() || m_file.error() != QFileDevice::NoError)
            throw ErroreStampa(testoFileNonScritto(m_file, m_nome));
    }

private:
    Disegno& m_d;
    QSaveFile& m_file;
    const FileControllato& m_dispositivo;
    QString m_nome;
};

// A job printed to a PDF file: written under a temporary name beside the
// chosen one, checked at every page and at the end, and renamed to the
// chosen name only when complete. A failure leaves no file under that name.
Esito stampaSuFile(const Lavoro& lavoro, const QPrinter& stampante, QWidget* padre)
{
    const QString nome = stampante.outputFileName();
    QSaveFile file(nome);
    if (!file.open(QIODevice::WriteOnly))
        return fallito(testoStampanteNonDisponibile(), padre);
    FileControllato dispositivo(file);
    QPdfWriter scrittore(&dispositivo);
    scrittore.setResolution(stampante.resolution());
    scrittore.setCreator(stampante.creator());
    scrittore.setTitle(stampante.docName());
    scrittore.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));

    QPainter pittore;
    if (!pittore.begin(&scrittore))
        return fallito(testoStampanteNonDisponibile(), padre);
    try {
        DisegnoQt qt(pittore, &scrittore);
        DisegnoSuFile d(qt, file, dispositivo, nome);
        lavoro.disegna(d);
        pittore.end();
        d.verifica();
    } catch (const ErroreStampa& e) {
        if (pittore.isActive())
            pittore.end();
        file.cancelWriting();
        return fallito(e.testo(), padre);
    }
    if (!file.commit())
        return fallito(testoFileNonScritto(file, nome), padre);
    return Esito::Stampato;
}

} // namespace

QString testoFoglioNonA4()
{
    return QStringLiteral("La stampante scelta non può stampare su un foglio A4 verticale, il solo formato dei "
                          "modelli: stampa annullata.");
}

bool foglioA4Verticale(const QPageLayout& layout)
{
    return layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4))
        && layout.orientation() == QPageLayout::Portrait;
}

bool portaAdA4Verticale(QPrinter& stampante)
{
    // The printer and its margins stay as the stored format set them; only
    // the sheet is the forms' own.
    const QMarginsF margini = stampante.pageLayout().margins(QPageLayout::Point);
    if (!stampante.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margini, QPageLayout::Point))) {
        stampante.setPageSize(QPageSize(QPageSize::A4));
        stampante.setPageOrientation(QPageLayout::Portrait);
    }
    return foglioA4Verticale(stampante.pageLayout());
}

Esito verificaServizio(QWidget* padre, bool conDialogo)
{
    switch (VerificaServizioStampa::verifica(padre, conDialogo ? VerificaServizioStampa::dialogoNonMostrato()
                                                               : VerificaServizioStampa::stampaAnnullata())) {
    case VerificaServizioStampa::Esito::Risponde:
        return Esito::Stampato;
    case VerificaServizioStampa::Esito::NonRisponde:
        return Esito::Fallito;
    case VerificaServizioStampa::Esito::Interrotto:
        break;
    }
    return Esito::Annullato;
}

Esito esegui(const Lavoro& lavoro, const Opzioni& opzioni)
{
    // The page images stay decoded for this job only (or for the batch
    // that holds them too).
    const Immagini::UsoPagine pagine;
    if (lavoro.prepara) {
        const QString errore = lavoro.prepara();
        if (!errore.isEmpty())
            return fallito(errore, opzioni.padre);
    }

    // The check and the page setup asked first run their own loops: a window
    // that asked and was closed meanwhile prints nothing, and nothing names
    // it again.
    const QPointer<QWidget> finestra(opzioni.padre);
    if (!opzioni.servizioVerificato) {
        // Even the printer below asks the print server for its default.
        const Esito servizio = verificaServizio(opzioni.padre, !opzioni.senzaDialogo);
        if (servizio != Esito::Stampato)
            return servizio;
        if (opzioni.padre && !finestra)
            return Esito::Annullato;
    }
    QPrinter stampante(QPrinter::HighResolution);
    StampaLista::applicaFormato(stampante, opzioni.padre, true);
    if (opzioni.padre && !finestra)
        return Esito::Annullato;
    stampante.setDocName(lavoro.titolo.isEmpty() ? QStringLiteral("Brivon") : lavoro.titolo);
    if (!opzioni.filePdf.isEmpty()) {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(opzioni.filePdf);
    }
    if (!opzioni.senzaDialogo && !Interazione::corrente().dialogoStampa(stampante, opzioni.padre))
        return Esito::Annullato;
    if (opzioni.padre && !finestra)
        return Esito::Annullato;
    // The forms are drawn for an A4 portrait sheet, whatever page the stored
    // format or the dialog chose: another sheet would cut them.
    if (!portaAdA4Verticale(stampante))
        return fallito(testoFoglioNonA4(), opzioni.padre);
    // Positions are measured from the corner of the sheet, not of the
    // printable area.
    stampante.setFullPage(true);
    if (stampante.outputFormat() == QPrinter::PdfFormat && !stampante.outputFileName().isEmpty())
        return stampaSuFile(lavoro, stampante, opzioni.padre);

    QPainter pittore;
    if (!pittore.begin(&stampante))
        return fallito(testoStampanteNonDisponibile(), opzioni.padre);
    try {
        DisegnoQt d(pittore, &stampante);
        lavoro.disegna(d);
    } catch (const ErroreStampa& e) {
        stampante.abort();
        pittore.end();
        return fallito(e.testo(), opzioni.padre);
    }
    if (!pittore.end())
        return fallito(testoStampanteNonDisponibile(), opzioni.padre);
    // The toolkit hands the job to the print server as the painter ends, on
    // this thread, and keeps no account of the answer: it is read here.
    if (stampante.outputFormat() == QPrinter::NativeFormat) {
        const QString rifiuto = ServizioStampa::rifiutoUltimoLavoro();
        if (!rifiuto.isEmpty())
            return fallito(QStringLiteral("Stampa non riuscita: ") + rifiuto, opzioni.padre);
    }
    return Esito::Stampato;
}

Esito eseguiLotto(const QList<Lavoro>& lavori, const Opzioni& opzioni, int* stampati)
{
    const Immagini::UsoPagine pagine; // read once for the whole batch
    Opzioni o = opzioni;
    o.senzaDialogo = true;
    int n = 0;
    Esito esito = Esito::Stampato;
    if (!o.servizioVerificato && !lavori.isEmpty()) {
        esito = verificaServizio(o.padre, false);
        o.servizioVerificato = true;
    }
    for (const Lavoro& l : lavori) {
        if (esito != Esito::Stampato)
            break;
        esito = esegui(l, o);
        if (esito != Esito::Stampato)
            break;
        ++n;
    }
    if (stampati)
        *stampati = n;
    return esito;
}

} // namespace LavoroStampa
