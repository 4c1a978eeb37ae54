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

QString ibanStampa(const QString& iban)
{
    QString resto = iban;
    if (resto.startsWith(QLatin1String("IT"), Qt::CaseInsensitive))
        resto.remove(0, 2);
    return resto.toUpper();
}

} // namespace RegoleStampa
