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

