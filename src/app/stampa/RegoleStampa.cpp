#include "app/stampa/RegoleStampa.h"

#include "app/ConversionePixelCM.h"
#include "app/Importi.h"

#include <QTextBoundaryFinder>

namespace RegoleStampa
{

qint64 cm(const QString& centimetri)
{
    return ConversionePixelCM::CalcoloPixelDaCM(centimetri, 72);
}

void immaginePagina(Disegno& d, const QImage& pagina, const QImage& prima)
{
    d.immagine(pagina, QRectF(0, 0, LarghezzaPagina, AltezzaPagina), QRectF(0, 0, prima.width(), prima.height()));
}

void disegnaPagine(Disegno& d, int pagine, const std::function<const QImage&(int)>& immagine,
    const std::function<QString(int)>& errore, const std::function<void(int)>& valori)
{
    const QImage& prima = immagine(1);
    for (int p = 1; p <= pagine; ++p) {
        const QImage& img = immagine(p);
        if (img.isNull() || prima.isNull())
            throw ErroreStampa(errore(img.isNull() ? p : 1));
        immaginePagina(d, img, prima);
        impostazioniTesto(d);
        valori(p);
        if (p < pagine)
            d.nuovaPagina();
    }
}

void impostazioniTesto(Disegno& d)
{
    d.carattere(QStringLiteral("Arial"), 10, false);
}

Disegno& SpaziaLettere(const QString& testo, qint64 passo, Disegno& d, qint64 x, qint64 y)
{
    // One box per character as the user sees it: a letter with its accent,
    // or a character outside the basic plane, is one character.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, testo);
    qint64 k = 0;
    qsizetype inizio = 0;
    for (qsizetype fine = f.toNextBoundary(); fine > 0; fine = f.toNextBoundary(), ++k) {
        d.testo(testo.mid(inizio, fine - inizio), qreal(x + k * passo), qreal(y));
        inizio = fine;
    }
    return d;
}

QString testoImporto(qint64 centesimi)
{
    return Importi::formatta(centesimi, QStringLiteral("#.00")).replace(QLatin1Char(','), QLatin1Char(' '));
}

QString testoImporto(const QString& campo)
{
    return testoImporto(Importi::leggiOZero(campo));
}

void aDestra(Disegno& d, const QString& testo, qint64 xFine, qint64 y)
{
    d.testo(testo, qreal(xFine) - d.larghezza(testo), qreal(y));
}

void disegnaVoce(Disegno& d, Modo modo, const QString& testo, qint64 x, qint64 y, int passo)
{
    if (testo.isEmpty())
        return;
    switch (modo) {
    case Modo::Testo:
        d.testo(testo, qreal(x), qreal(y));
        break;
    case Modo::Maiuscolo:
        d.testo(testo.toUpper(), qreal(x), qreal(y));
        break;
    case Modo::Caselle:
        SpaziaLettere(testo, passo, d, x, y);
        break;
    case Modo::CaselleMaiuscolo:
        SpaziaLettere(testo.toUpper(), passo, d, x, y);
        break;
    case Modo::Importo:
        aDestra(d, testoImporto(testo), x, y);
        break;
    }
}

QString ibanStampa(const QString& iban)
{
    QString resto = iban;
    if (resto.startsWith(QLatin1String("IT"), Qt::CaseInsensitive))
        resto.remove(0, 2);
    return resto.toUpper();
}

} // namespace RegoleStampa
