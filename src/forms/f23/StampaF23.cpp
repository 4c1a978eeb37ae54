/*
 * Lays out the F23's values as texts at fixed positions over a page image. disegna hands the three
 * pages to the shared page routine, with the image, the error text and disegnaValori as callbacks;
 * disegnaValori places the holders, the deed codes, the payment rows, the total and the remaining
 * fields. The values travel in one hash keyed by column name, built by leggi from the archive or
 * supplied by a caller such as the window. Before printing, a caller can ask verificaImmagini and
 * importoNonValido for a message; an empty one means no objection.
 */
#include "forms/f23/StampaF23.h"

#include <QStringList>

#include "app/Immagini.h"
#include "app/stampa/RegoleStampa.h"
#include "forms/f23/ArchivioF23.h"
#include "forms/f23/CampiF23.h"
#include "forms/f23/TotaliF23.h"

using RegoleStampa::cm;

namespace StampaF23
{
namespace
{

using RegoleStampa::Modo;

// One field to draw: its key in Valori, the drawing mode, and its position as centimetre texts
// with a decimal comma, which disegnaVoci converts with cm.
struct Voce {
    const char* chiave;
    Modo modo;
    const char* x;
    const char* y;
};

constexpr int Passo = 14; // boxes of the codes
constexpr int PassoImporto = 12; // boxes of the amounts
// Distance from one payment row to the next: row 7 lies 7 * 24 = 168 points below row 0.
constexpr int PassoRighe = 24;

QString t(const char* s)
{
    return QString::fromLatin1(s);
}

void disegnaVoci(Disegno& d, const Valori& v, std::initializer_list<Voce> voci)
{
    for (const Voce& voce : voci)
        RegoleStampa::disegnaVoce(d, voce.modo, v.value(t(voce.chiave)), cm(t(voce.x)), cm(t(voce.y)), Passo);
}

// An amount in boxes 12 points apart, the comma an empty box, its start
// 13 points to the left for each character from 17,2 cm.
void importo(Disegno& d, const QString& testoImporto, qint64 y)
{
    // The start depends on the length: a text of 7 characters begins 13 * 7 = 91 points left of
    // 17,2 cm.
    const qint64 l = testoImporto.size();
    RegoleStampa::SpaziaLettere(testoImporto, PassoImporto, d, cm(QStringLiteral("17,2")) - 13 * l, y);
}

// A holder: the first line at `y1`, the second at `y2`.
void titolare(Disegno& d, const Valori& v, int quale, const char* y1, const char* y2)
{
    // Adds the final 2 for holder 2, so one layout serves both: codfisc is looked up as codfisc2.
    const auto k = [quale](const char* c) { return chiaveTitolare(t(c), quale); };
    const qint64 riga1 = cm(t(y1));
    const qint64 riga2 = cm(t(y2));
    RegoleStampa::SpaziaLettere(v.value(k("codfisc")).toUpper(), Passo, d, cm(QStringLiteral("11,8")), riga2);
    d.testo(v.value(k("cognome")).toUpper(), qreal(cm(QStringLiteral("1,7"))), qreal(riga1));
    d.testo(v.value(k("nome")).toUpper(), qreal(cm(QStringLiteral("10,8"))), qreal(riga1));
    const QString data
        = RegoleStampa::testoDataNascita(v.value(k("natogg")), v.value(k("natomm")), v.value(k("natoaaaa")));
    if (!data.isEmpty())
        RegoleStampa::SpaziaLettere(data, Passo, d, cm(QStringLiteral("15,8")), riga1);
    d.testo(v.value(k("sesso")).toUpper(), qreal(cm(QStringLiteral("1,7"))), qreal(riga2));
    // The birth place, or the tax domicile when no birth place is given.
    const bool nascita = !v.value(k("comunenascita")).isEmpty();
    const QString comune = v.value(k(nascita ? "comunenascita" : "comunedomicilio"));
    // The province follows the choice made for the town, even when the birth province is blank, so
    // a birth town is never paired with the domicile's province.
    const QString prov = v.value(k(nascita ? "provnascita" : "provdomicilio"));
    d.testo(comune.toUpper(), qreal(cm(QStringLiteral("3,7"))), qreal(riga2));
    RegoleStampa::SpaziaLettere(prov.toUpper(), Passo, d, cm(QStringLiteral("10,4")), riga2);
}

// Collects the amounts by row number. A blank row stays in the list as an empty text, because
// TotaliF23 reports rows by their position and a gap would shift the numbers.
QStringList importi(const Valori& v)
{
    QStringList l;
    for (int r = 0; r < CampiF23::Righe; ++r)
        l << v.value(QStringLiteral("erariodebito") + QString::number(r));
    return l;
}

QString erroreImmagine(int pagina)
{
    return QStringLiteral("Impossibile caricare l'immagine della pagina %1 del modello F23: stampa annullata.")
        .arg(pagina);
}

} // namespace

QString chiaveTitolare(const QString& colonna, int quale)
{
    return quale == 2 ? colonna + QLatin1Char('2') : colonna;
}

const QImage& immagine(int pagina)
{
    switch (pagina) {
    case 1:
        return Immagini::nuovof23c();
    case 2:
        return Immagini::nuovof23c2();
    default:
        return Immagini::nuovof23c3();
    }
}

QString verificaImmagini()
{
    // Stops at the first page that failed, so the message names one page.
    for (int p = 1; p <= 3; ++p)
        if (immagine(p).isNull())
            return erroreImmagine(p);
    return {};
}

QString importoNonValido(const Valori& valori)
{
    return TotaliF23::importoNonValido(importi(valori));
}

// Draws the texts of one page. The page number matters only for the last group, the account
// coordinates of page 1; the rest is the same on the three copies.
void disegnaValori(const Valori& v, int pagina, Disegno& d)
{
    titolare(d, v, 1, "8", "8,8");
    titolare(d, v, 2, "10", "10,8");

    disegnaVoci(d, v,
        { { "estremicodiceufficio", Modo::CaselleMaiuscolo, "1,6", "13,5" },
            { "estremisubcodice", Modo::CaselleMaiuscolo, "3,3", "13,5" },
            { "estremicodiceterritoriale", Modo::CaselleMaiuscolo, "4,8", "13,5" },
            { "estremicontenzioso", Modo::CaselleMaiuscolo, "7,8", "13,5" },
            { "estremicausale", Modo::CaselleMaiuscolo, "9,2", "13,5" },
            { "estremianno", Modo::CaselleMaiuscolo, "10,4", "13,5" },
            { "estreminumero", Modo::CaselleMaiuscolo, "12,4", "13,5" } });

    const qint64 base = cm(QStringLiteral("15,1"));
    for (int r = 0; r < CampiF23::Righe; ++r) {
        const qint64 y = base + PassoRighe * r;
        const QString n = QString::number(r);
        RegoleStampa::disegnaVoce(d, Modo::CaselleMaiuscolo, v.value(QStringLiteral("erariocodicetributo") + n),
            cm(QStringLiteral("1,4")), y, Passo);
        RegoleStampa::disegnaVoce(
            d, Modo::Maiuscolo, v.value(QStringLiteral("erariorateazione") + n), cm(QStringLiteral("4")), y, Passo);
        const QString amm = v.value(QStringLiteral("erariodebito") + n);
        // A blank amount leaves its row without figures, unlike the total below, which is drawn
        // even when it is zero.
        if (!amm.isEmpty())
            importo(d, RegoleStampa::testoImporto(amm), y);
        RegoleStampa::disegnaVoce(d, Modo::CaselleMaiuscolo, v.value(QStringLiteral("erariocoddest") + n),
            cm(QStringLiteral("17,8")), y, Passo);
    }

    // The total, worked out from the amounts, is printed whatever its value.
    importo(d, RegoleStampa::testoImporto(TotaliF23::totale(importi(v)).centesimi), cm(QStringLiteral("21,8")));

    disegnaVoci(d, v,
        { { "totaleerariodebitolettere", Modo::Maiuscolo, "1,5", "23" },
            { "concessionariodi", Modo::Maiuscolo, "10", "2,5" },
            { "delegairrevocabile", Modo::Maiuscolo, "10", "3,8" },
            { "delegaagenzia", Modo::Maiuscolo, "11,1", "4,6" }, { "delegaprovincia", Modo::Maiuscolo, "18,5", "4,6" },
            { "delegariferimento", Modo::CaselleMaiuscolo, "11,4", "5,8" },
            { "delegadata", Modo::Caselle, "1,4", "26" }, { "abirisc", Modo::Testo, "6,2", "26" },
            { "cabrisc", Modo::Testo, "9,2", "26" } });
    if (pagina == 1)
        disegnaVoci(d, v,
            { { "conto", Modo::Testo, "2,3", "27,3" }, { "abi", Modo::Testo, "6", "27,3" },
                { "cab", Modo::Testo, "8,2", "27,3" } });
}

void disegna(const Valori& valori, Disegno& d)
{
    RegoleStampa::disegnaPagine(
        d, 3, immagine, erroreImmagine, [&valori, &d](int pagina) { disegnaValori(valori, pagina, d); });
}

std::optional<Valori> leggi(qint64 id)
{
    const std::optional<ArchivioF23::DelegaCaricata> c = ArchivioF23::carica(id);
    if (!c)
        return std::nullopt;
    Valori v;
    v.insert(QStringLiteral("id"), QString::number(c->riga.id));
    for (auto it = c->riga.testi.constBegin(); it != c->riga.testi.constEnd(); ++it)
        v.insert(it.key(), it.value());
    // The source is keyed by control name, where holder 2's names already end in 2; the result is
    // keyed by column, where the 2 has to be added. Without it, holder 2's codfisc would overwrite
    // holder 1's in the same hash.
    for (int q = 1; q <= 2; ++q) {
        const ValoriF24& campi = q == 1 ? c->titolare1 : c->titolare2;
        for (const CampiF23::Campo& f : CampiF23::campiIntestazione(q))
            v.insert(chiaveTitolare(f.colonna, q), campi.value(f.controllo));
    }
    return v;
}

} // namespace StampaF23
