/*
 * Turns form values into text and positions, and draws them through the interface it is given.
 * Conversion to print text is kept apart from drawing, and disegnaVoce joins the two by choosing a
 * rule for each field. Nothing is stored between calls, so the font in force is the one last set
 * on the drawing.
 */
#include "app/stampa/RegoleStampa.h"

#include "app/ConversionePixelCM.h"
#include "app/Importi.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <cmath>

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
    // k counts boxes while inizio and fine are offsets in the string, so an accent stored as a
    // separate code unit does not shift later boxes. With x 100 and passo 14, "ABC" goes to 100,
    // 114 and 128. Empty text draws nothing.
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
    // Set the font before this call, because the width depends on it: with xFine 500 and a width
    // of 40, the text starts at 460.
    d.testo(testo, qreal(xFine) - d.larghezza(testo), qreal(y));
}

QString ibanStampa(const QString& iban)
{
    QString resto = iban;
    // Only the very start is tested, so a code after a leading blank stays. "it60x" gives "60X".
    if (resto.startsWith(QLatin1String("IT"), Qt::CaseInsensitive))
        resto.remove(0, 2);
    return resto.toUpper();
}

void disegnaVoce(Disegno& d, Modo modo, const QString& testo, qint64 x, qint64 y, int passo)
{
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
        // An empty field must be stopped here, since its amount text would be " 00". For this mode
        // x is the right edge and passo is unused.
        if (!testo.isEmpty())
            aDestra(d, testoImporto(testo), x, y);
        break;
    }
}

namespace
{
// A date part read as a number (empty or not a number: 0) with leading zeros
// up to `cifre` digits.
QString parteData(const QString& testo, int cifre)
{
    bool ok = false;
    const double v = QLocale(QLocale::Italian, QLocale::Italy).toDouble(testo.trimmed(), &ok);
    qint64 n = 0;
    // The bound keeps the rounding within the range of qint64; larger values count as 0.
    if (ok && std::isfinite(v) && std::fabs(v) < 1e15)
        n = qRound64(v);
    // The width is a minimum: "5" becomes "05" for two digits, but a longer number is not cut. The
    // sign is added after padding, so "-5" gives "-05".
    const QString cifreTesto = QString::number(n < 0 ? -n : n).rightJustified(cifre, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + cifreTesto : cifreTesto;
}
} // namespace

QString testoDataNascita(const QString& giorno, const QString& mese, const QString& anno)
{
    if (giorno.isEmpty() || giorno == QLatin1String("0") || giorno == QLatin1String("00"))
        return {};
    return parteData(giorno, 2) + parteData(mese, 2) + parteData(anno, 4);
}

} // namespace RegoleStampa
