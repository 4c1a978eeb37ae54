/*
 * Spells an amount given as text in Italian words. SpellNumber() takes off the sign and splits at
 * the first comma; parteIntera() cuts the digits before it into groups of three, each worded by
 * GetHundreds(), while the first two digits after it go to GetTens(). The work is done on digit
 * strings and never on a number, so the length of an amount meets no integer limit. A zero is
 * worded as the empty text at each level, and SpellNumber() alone turns that into "Zero" or
 * "zero".
 */
#include "app/NumeriInLettere.h"

namespace NumeriInLettere {
namespace {

// Only '0' to '9' pass, so "1.234" becomes "1234"; the callers subtract '0' from what is left to
// index their word tables.
QString soloCifre(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// An empty text counts as all zeros, so GetHundreds() gives "" for a text without digits.
bool tuttiZero(const QString& cifre)
{
    for (QChar c : cifre)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Words of a whole number written in digits, groups of three from the right.
QString parteIntera(QString cifre)
{
    static const char* const scala[] = {"", " Mila ", " Milioni ", " Miliardi ", " Trilioni "};
    static const char* const singolare[] = {"", "Mille ", "Un Milione ", "Un Miliardo ", "Un Trilione "};
    QString parole;
    int gruppo = 1;
    while (!cifre.isEmpty()) {
        QString paroleGruppo;
        // With 16 digits, "1000000000000000", four groups are gone and "1000" is left: it is
        // worded as "Mille " and followed by " Trilioni ". Clearing the digits ends the loop, so
        // the scale index never passes 4.
        if (gruppo == 5 && cifre.size() > 3) {
            // Beyond the last scale word: the leading digits are spelled as a
            // number of their own in front of "Trilioni".
            paroleGruppo = parteIntera(cifre);
            cifre.clear();
        } else {
            paroleGruppo = GetHundreds(cifre.right(3));
            cifre.chop(qMin<qsizetype>(3, cifre.size()));
        }
        // A lone one takes the singular word: "1234" gives "Due Cento Trenta Quattro", then "Mille
        // " in front. "21000" gives "Venti Uno Mila ", and a group 000 adds no scale word.
        if (paroleGruppo == QLatin1String("Uno") && gruppo >= 2)
            parole.prepend(QLatin1String(singolare[gruppo - 1]));
        else if (!paroleGruppo.isEmpty())
            parole.prepend(paroleGruppo + QLatin1String(scala[gruppo - 1]));
        ++gruppo;
    }
    return parole;
}

} // namespace

QString GetDigit(const QString& cifra)
{
    static const char* const parole[] = {"", "Uno", "Due", "Tre", "Quattro", "Cinque", "Sei", "Sette", "Otto", "Nove"};
    if (cifra.size() != 1 || cifra.at(0) < QLatin1Char('0') || cifra.at(0) > QLatin1Char('9'))
        return {};
    return QLatin1String(parole[cifra.at(0).unicode() - '0']);
}

QString GetTens(const QString& decine)
{
    static const char* const daDieci[] = {"Dieci", "Undici", "Dodici", "Tredici", "Quattordici",
                                          "Quindici", "Sedici", "Diciassette", "Diciotto", "Diciannove"};
    static const char* const parole[] = {"", "", "Venti ", "Trenta ", "Quaranta ",
                                         "Cinquanta ", "Sessanta ", "Settanta ", "Ottanta ", "Novanta "};
    // "5" becomes "05" and gives "Cinque"; of a longer text the last two digits count.
    const QString d = soloCifre(decine).right(2).rightJustified(2, QLatin1Char('0'));
    const int prima = d.at(0).unicode() - '0';
    if (prima == 1)
        return QLatin1String(daDieci[d.at(1).unicode() - '0']);
    return QLatin1String(parole[prima]) + GetDigit(d.mid(1, 1));
}

QString GetHundreds(const QString& gruppo)
{
    const QString cifre = soloCifre(gruppo);
    if (tuttiZero(cifre))
        return {};
    const QString tre = cifre.right(3).rightJustified(3, QLatin1Char('0'));
    QString parole;
    if (tre.at(0) == QLatin1Char('1'))
        parole = QStringLiteral("Cento ");
    else if (tre.at(0) != QLatin1Char('0'))
        parole = GetDigit(tre.left(1)) + QStringLiteral(" Cento ");
    if (tre.at(1) == QLatin1Char('0'))
        parole += GetDigit(tre.mid(2, 1));
    else
        parole += GetTens(tre.mid(1, 2));
    return parole;
}

QString SpellNumber(const QString& importo)
{
    QString testo = importo.trimmed();
    QString meno;
    if (testo.startsWith(QLatin1Char('-'))) {
        meno = QStringLiteral("Meno ");
        testo = testo.mid(1);
    }
    QString centesimi;
    QString intera = testo;
    const qsizetype virgola = testo.indexOf(QLatin1Char(','));
    if (virgola >= 0) {
        // The added zeros make ",5" fifty cents and a bare comma zero; ",999" is cut to 99, not
        // rounded.
        centesimi = GetTens(QString(soloCifre(testo.mid(virgola + 1)) + QStringLiteral("00")).left(2));
        intera = testo.left(virgola).trimmed();
    }
    const QString parole = parteIntera(soloCifre(intera));

    QString risultato = meno;
    if (parole.isEmpty())
        risultato += QStringLiteral("Zero Euro");
    else if (parole == QLatin1String("Uno"))
        risultato += QStringLiteral("Un Euro");
    else
        risultato += parole + QStringLiteral(" Euro");
    if (centesimi.isEmpty())
        risultato += QStringLiteral(" e zero cent");
    else if (centesimi == QLatin1String("Uno"))
        risultato += QStringLiteral(" e un cent");
    else
        risultato += QStringLiteral(" e ") + centesimi + QStringLiteral(" cents");
    return risultato;
}

} // namespace NumeriInLettere
