#pragma once
// A recording seam whose print dialog sends the job to a PDF file, as a user
// who picks "print to file" in it; and reading the words of a PDF page back.
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "app/stampa/TestoPdf.h"
#include "common/InterazioneRegistrata.h"

class InterazionePdf : public InterazioneRegistrata
{
public:
    QString filePdf;

    bool dialogoStampa(QPrinter& stampante, QWidget* padre) override
    {
        const bool confermato = InterazioneRegistrata::dialogoStampa(stampante, padre);
        if (confermato && !filePdf.isEmpty()) {
            stampante.setOutputFormat(QPrinter::PdfFormat);
            stampante.setOutputFileName(filePdf);
        }
        return confermato;
    }
};

// Puts an InterazionePdf in use for the lifetime of the object.
class SeamPdf
{
public:
    SeamPdf()
    {
        auto r = std::make_unique<InterazionePdf>();
        m_reg = r.get();
        m_precedente = Interazione::imposta(std::move(r));
    }
    ~SeamPdf() { Interazione::imposta(std::move(m_precedente)); }
    InterazionePdf* operator->() { return m_reg; }

private:
    InterazionePdf* m_reg;
    std::unique_ptr<Interazione> m_precedente;
};

// The words of page `p` whose baseline is `y` (Arial 10 draws its baseline
// 2.12 points above the bottom of the box pdftotext gives), between `daX`
// and `aX`, left to right and joined by blanks; `xMin`/`xMax` get the ends.
inline QString rigaPdf(const QList<ParolaPdf>& parole, int p, double y, double daX, double aX, double* xMin = nullptr,
    double* xMax = nullptr)
{
    constexpr double Discesa = 2.12;
    QList<ParolaPdf> r;
    for (const ParolaPdf& w : parole)
        if (w.pagina == p && std::abs(w.yMax - Discesa - y) < 1.0 && w.xMin >= daX - 1 && w.xMax <= aX + 1)
            r << w;
    std::sort(r.begin(), r.end(), [](const ParolaPdf& a, const ParolaPdf& b) { return a.xMin < b.xMin; });
    QString t;
    for (const ParolaPdf& w : r)
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + w.testo;
    if (xMin)
        *xMin = r.isEmpty() ? -1 : r.first().xMin;
    if (xMax)
        *xMax = r.isEmpty() ? -1 : r.last().xMax;
    return t;
}
