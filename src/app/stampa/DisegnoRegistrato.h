#pragma once
// A drawing interface that draws nothing and records every item: its page,
// kind, text, position and font. Widths are measured as a printer of 1200
// dpi measures them, so right-aligned texts land where a real print puts them.
#include <QFont>
#include <QList>
#include <QSize>

#include "app/stampa/Disegno.h"

class DisegnoRegistrato : public Disegno
{
public:
    struct Voce {
        enum Tipo { Immagine, Testo };
        Tipo tipo = Testo;
        int pagina = 1; // from 1
        // Texts
        QString testo;
        qreal x = 0;
        qreal y = 0; // baseline
        QString famiglia;
        qreal punti = 0;
        bool grassetto = false;
        // Pictures
        QRectF destinazione;
        QRectF sorgente;
        qint64 chiaveImmagine = 0; // QImage::cacheKey()
        QSize dimensioniImmagine;
    };

    DisegnoRegistrato();

    void immagine(const QImage& img, const QRectF& destinazione, const QRectF& sorgente) override;
    void carattere(const QString& famiglia, qreal punti, bool grassetto = false) override;
    void testo(const QString& testo, qreal x, qreal yBase) override;
    qreal larghezza(const QString& testo) override;
    void nuovaPagina() override;

    // Pages started so far (1 before the first page break).
    int pagine() const { return m_pagina; }
    const QList<Voce>& voci() const { return m_voci; }
    // The texts of one page, in drawing order.
    QList<Voce> testi(int pagina) const;
    // Every page's item list in drawing order (texts and pictures).
    QList<Voce> vociPagina(int pagina) const;

private:
    QList<Voce> m_voci;
    int m_pagina = 1;
    QString m_famiglia;
    qreal m_punti = 0;
    bool m_grassetto = false;
    QFont m_font;
    QImage m_misura;
};
