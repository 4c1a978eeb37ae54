/*
 * Prints a form as three page images with the same values drawn over each, except the bank fields
 * limited to page 1. Tables give the position and drawing mode of each field, and the shared print
 * rules do the drawing. `disegna` hands the page images, the error text and a callback to the page
 * loop, and the callback runs `disegnaValori` for one page. Drawing does not validate amounts
 * itself, so `importoNonValido` has to be asked beforehand.
 */
#include "forms/f24elements/StampaF24EI.h"

#include <limits>
#include <vector>

#include "app/Immagini.h"
#include "app/Importi.h"
#include "app/stampa/RegoleStampa.h"
#include "forms/f24/StampaF24.h"

using RegoleStampa::cm;

namespace StampaF24EI
{
namespace
{

using RegoleStampa::Modo;

enum class Quando {
    Sempre,
    SoloPagina1,
};

// Positions are centimetres written as text with a decimal comma, converted by `cm` when drawn.
// `passo` is the step handed to the box modes (`Caselle...`); the other modes leave it at 0.
struct Voce {
    const char* chiave;
    Modo modo;
    const char* x;
    const char* y;
    int passo = 0;
    Quando quando = Quando::Sempre;
};

struct ColonnaRiga {
    Modo modo;
    const char* x;
    int passo = 0;
};

// Added to y once per grid row, in the unit `cm` returns: row 27 is drawn 27 * 12 = 324 below row
// 0.
constexpr int PassoRighe = 12;
const char* const YRighe = "11,3";
// Shared by the amount column and the total, which keeps them aligned; change it here for both.
const char* const XImporti = "19,7";

QString t(const char* s)
{
    return QString::fromLatin1(s);
}

void disegnaVoci(Disegno& d, const ValoriF24EI& v, const std::vector<Voce>& voci, int pagina)
{
    for (const Voce& voce : voci) {
        const QString testo = v.value(t(voce.chiave));
        if (voce.quando == Quando::SoloPagina1 && pagina != 1)
            continue;
        RegoleStampa::disegnaVoce(d, voce.modo, testo, cm(t(voce.x)), cm(t(voce.y)), voce.passo);
    }
}

const std::vector<Voce>& ufficioEAtto()
{
    static const std::vector<Voce> v = {
        { "codiceufficio", Modo::CaselleMaiuscolo, "1,2", "9,65", 14 },
        { "codiceatto", Modo::CaselleMaiuscolo, "3,2", "9,65", 14 },
    };
    return v;
}

// The grid's columns in cell order: type, identification elements, code,
// year, amount.
const ColonnaRiga Righe[CampiF24EI::Colonne] = {
    { Modo::CaselleMaiuscolo, "1,2", 14 },
    { Modo::CaselleMaiuscolo, "2,1", 14 },
    { Modo::Maiuscolo, "11" },
    { Modo::Maiuscolo, "12,7" },
    { Modo::Importo, XImporti },
};

const std::vector<Voce>& delega()
{
    static const std::vector<Voce> v = {
        { "delegairrevocabile", Modo::Maiuscolo, "11,8", "2,0" },
        { "delegaagenzia", Modo::Maiuscolo, "11,8", "2,85" },
        { "delegaprovincia", Modo::Maiuscolo, "17,9", "2,85" },
        { "delegadata", Modo::Caselle, "1,1", "27,1", 14 },
        { "abirisc", Modo::Testo, "6", "27,1" },
        { "cabrisc", Modo::Testo, "9", "27,1" },
        { "conto", Modo::CaselleMaiuscolo, "3,75", "28", 7, Quando::SoloPagina1 },
        { "abi", Modo::CaselleMaiuscolo, "8,2", "28", 7, Quando::SoloPagina1 },
        { "cab", Modo::CaselleMaiuscolo, "10,5", "28", 7, Quando::SoloPagina1 },
    };
    return v;
}

// Saturates instead of wrapping. A sum can overflow only when both terms have the same sign, so
// the sign of `b` tells which end was passed: the maximum plus 1 stays at the maximum.
qint64 somma(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

QString erroreImmagine(int pagina)
{
    return QStringLiteral(
        "Impossibile caricare l'immagine della pagina %1 del modello F24 elementi identificativi: stampa annullata.")
        .arg(pagina);
}

} // namespace

const QImage& immagine(int pagina)
{
    // Any number other than 1 or 2 gives the third image, so callers must stay within 1 to 3.
    switch (pagina) {
    case 1:
        return Immagini::ModF24ID1();
    case 2:
        return Immagini::ModF24ID2();
    default:
        return Immagini::ModF24ID3();
    }
}

QString verificaImmagini()
{
    for (int p = 1; p <= 3; ++p)
        if (immagine(p).isNull())
            return erroreImmagine(p);
    return {};
}

QString importoNonValido(const ValoriF24EI& valori)
{
    // Stops at the first amount that cannot be read. Rows count from 0 here and from 1 in the
    // message, so `importo0` is reported as "riga 1".
    for (int r = 0; r < CampiF24EI::Righe; ++r) {
        if (!Importi::leggi(valori.value(CampiF24EI::colonnaCella(r, CampiF24EI::ColonnaImporto))))
            return QStringLiteral("Importo non valido nella sezione %1, riga %2: correggerlo prima di stampare")
                .arg(CampiF24EI::nomeSezione())
                .arg(r + 1);
    }
    return {};
}

void disegnaValori(const ValoriF24EI& valori, int pagina, Disegno& d)
{
    if (valori.value(QStringLiteral("selstampanota")) == QLatin1String("1")) {
        // One line at one baseline: the note's line breaks print as blanks.
        QString nota = valori.value(QStringLiteral("annotazioni")).toUpper();
        // The pair goes first so that it becomes one blank; replacing the single characters first
        // would leave two.
        nota.replace(QLatin1String("\r\n"), QLatin1String(" "));
        nota.replace(QLatin1Char('\n'), QLatin1Char(' '));
        nota.replace(QLatin1Char('\r'), QLatin1Char(' '));
        d.testo(nota, qreal(cm(QStringLiteral("5"))), qreal(cm(QStringLiteral("1,1"))));
    }
    StampaF24::disegnaContribuente(valori, d);
    disegnaVoci(d, valori, ufficioEAtto(), pagina);

    const qint64 base = cm(t(YRighe));
    // The total is added up again from the 28 grid amounts on each page; the stored
    // `totalecomplessivo` is not what gets printed at the bottom.
    qint64 totale = 0;
    for (int r = 0; r < CampiF24EI::Righe; ++r) {
        const qint64 y = base + qint64(PassoRighe) * r;
        for (int k = 0; k < CampiF24EI::Colonne; ++k) {
            const ColonnaRiga& c = Righe[k];
            RegoleStampa::disegnaVoce(d, c.modo, valori.value(CampiF24EI::colonnaCella(r, k)), cm(t(c.x)), y, c.passo);
        }
        totale
            = somma(totale, Importi::leggiOZero(valori.value(CampiF24EI::colonnaCella(r, CampiF24EI::ColonnaImporto))));
    }
    RegoleStampa::aDestra(d, RegoleStampa::testoImporto(totale), cm(t(XImporti)), cm(QStringLiteral("24,7")));
    disegnaVoci(d, valori, delega(), pagina);
}

void disegna(const ValoriF24EI& valori, Disegno& d)
{
    RegoleStampa::disegnaPagine(
        d, 3, immagine, erroreImmagine, [&valori, &d](int pagina) { disegnaValori(valori, pagina, d); });
}

} // namespace StampaF24EI
