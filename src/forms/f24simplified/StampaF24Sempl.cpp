/*
 * Draws the simplified F24 from a map of column texts. `disegna` puts down the page image and text
 * settings, then `disegnaValori` places the values from small layout tables that give one
 * horizontal position and a vertical one for each copy. The payment rows use two base heights and
 * a fixed step instead. `importoNonValido` and the printed total share the calculation in
 * TotaleF24Sempl, so a caller can refuse bad amounts before drawing.
 */
#include "forms/f24simplified/StampaF24Sempl.h"

#include <vector>

#include "app/Immagini.h"
#include "app/Importi.h"
#include "app/stampa/RegoleStampa.h"
#include "forms/f24simplified/CampiF24Sempl.h"
#include "forms/f24simplified/TotaleF24Sempl.h"

using RegoleStampa::cm;

namespace StampaF24Sempl
{
namespace
{

using RegoleStampa::Modo;
using RegoleStampa::disegnaVoce;

// A value at its place in the top copy and in the bottom copy.
struct Voce {
    // Key in the values map, which is the column name and not the control name.
    const char* chiave;
    Modo modo;
    // Positions are centimetres written with a decimal comma; `cm` converts them when the value is
    // drawn.
    const char* x;
    const char* ySopra;
    const char* ySotto;
    // Letter spacing given to the box modes; entries in the other modes leave it at 0.
    int passo = 0;
    // When set, an empty text is skipped altogether instead of being passed on to `disegnaVoce`.
    bool soloSeNonVuoto = false;
};

// A column of the payment rows.
struct Colonna {
    Modo modo;
    const char* x;
    int passo = 0;
};

// Added to the result of `cm`, so it is in drawing units, not centimetres. Row r is 12 * r below
// the base: row 9 at 108, the total at 120.
constexpr int PassoRighe = 12;
const char* const BaseSopra = "7,5";
const char* const BaseSotto = "21,8";
// Shared by the credit column and the total, so that the two stay in line.
const char* const XTotale = "19,4";

QString t(const char* s)
{
    return QString::fromLatin1(s);
}

void disegnaVoci(Disegno& d, const Valori& v, const std::vector<Voce>& voci, bool sopra)
{
    for (const Voce& voce : voci) {
        const QString testo = v.value(t(voce.chiave));
        if (voce.soloSeNonVuoto && testo.isEmpty())
            continue;
        // The same entry serves both copies; only the height changes with `sopra`.
        disegnaVoce(d, voce.modo, testo, cm(t(voce.x)), cm(t(sopra ? voce.ySopra : voce.ySotto)), voce.passo);
    }
}

// The taxpayer block is split in two lists because the date of birth, made of three values, is
// drawn between them by `dataNascita`.
const std::vector<Voce>& contribuente()
{
    static const std::vector<Voce> v = {
        {"codfisc", Modo::CaselleMaiuscolo, "4", "3,7", "18", 14},
        {"cognome", Modo::Maiuscolo, "4", "4,5", "18,8"},
        {"nome", Modo::Maiuscolo, "14,4", "4,5", "18,8"},
    };
    return v;
}

const std::vector<Voce>& contribuenteSegue()
{
    static const std::vector<Voce> v = {
        {"sesso", Modo::Maiuscolo, "8,4", "5,3", "19,6"},
        {"comunenascita", Modo::Maiuscolo, "9,5", "5,3", "19,6"},
        {"provnascita", Modo::CaselleMaiuscolo, "18,5", "5,3", "19,6", 14},
        {"codfisccoobl", Modo::CaselleMaiuscolo, "6,5", "6,2", "20,4", 14, true},
        {"idoperaz", Modo::CaselleMaiuscolo, "11", "6,6", "20,9", 14, true},
        {"codiceidentificativo", Modo::CaselleMaiuscolo, "18,6", "6,2", "20,4", 14, true},
    };
    return v;
}

const std::vector<Colonna>& colonne()
{
    // One entry for each grid column, in the order of `gruppiGriglia`; `disegnaValori` looks
    // entries up by column number, and `at` throws if one is lacking.
    static const std::vector<Colonna> c = {
        {Modo::CaselleMaiuscolo, "1,4", 14},
        {Modo::Maiuscolo, "2,8"},
        {Modo::CaselleMaiuscolo, "4,1", 11},
        {Modo::Maiuscolo, "5,9"},
        {Modo::Maiuscolo, "6,6"},
        {Modo::Maiuscolo, "7,3"},
        {Modo::Maiuscolo, "8"},
        {Modo::Maiuscolo, "8,7"},
        {Modo::Maiuscolo, "9,4"},
        {Modo::Maiuscolo, "10,8"},
        {Modo::Importo, "13,7"},
        {Modo::Importo, "16,6"},
        {Modo::Importo, XTotale},
    };
    return c;
}

const std::vector<Voce>& delega()
{
    static const std::vector<Voce> v = {
        {"delegairrevocabile", Modo::Maiuscolo, "11,8", "1,7", "16"},
        {"delegaagenzia", Modo::Maiuscolo, "11,8", "2,35", "16,65"},
        {"delegaprovincia", Modo::Maiuscolo, "17,9", "2,35", "16,65"},
    };
    return v;
}

const std::vector<Voce>& versamento()
{
    static const std::vector<Voce> v = {
        {"delegadata", Modo::Caselle, "1,1", "14,2", "28,5", 14},
    };
    return v;
}

const std::vector<Voce>& riscossore()
{
    static const std::vector<Voce> v = {
        {"abirisc", Modo::Testo, "6", "14,2", "28,5"},
        {"cabrisc", Modo::Testo, "9", "14,2", "28,5"},
    };
    return v;
}

void dataNascita(Disegno& d, const Valori& v, bool sopra)
{
    // Day, month and year are separate columns; they are joined into one text first, then spaced
    // as a single run of letters.
    const QString data = RegoleStampa::testoDataNascita(
        v.value(QStringLiteral("natogg")), v.value(QStringLiteral("natomm")), v.value(QStringLiteral("natoaaaa")));
    RegoleStampa::SpaziaLettere(data, 14, d, cm(QStringLiteral("4")), cm(sopra ? QStringLiteral("5,3") : QStringLiteral("19,6")));
}

qint64 totale(const Valori& v)
{
    // Worked out from the cells; the `totalecomplessivo` text in the map is not read. A cell that
    // does not parse counts 0 here, so `importoNonValido` has to be checked beforehand.
    return TotaleF24Sempl::calcola([&v](int r, int c) { return v.value(CampiF24Sempl::colonnaCella(r, c)); })
        .centesimi;
}

} // namespace

QString verificaImmagine()
{
    if (Immagini::F24sempl().isNull())
        return QStringLiteral("Impossibile caricare l'immagine del modello F24 semplificato: stampa annullata.");
    return {};
}

QString importoNonValido(const Valori& valori)
{
    const TotaleF24Sempl::Esito e
        = TotaleF24Sempl::calcola([&valori](int r, int c) { return valori.value(CampiF24Sempl::colonnaCella(r, c)); });
    if (e.nonValidi.empty())
        return {};
    // `calcola` goes through the rows from the top, so the first entry is the topmost bad row.
    // Rows count from 0 in the code and from 1 in the message: row 0 is shown as "riga 1".
    return QStringLiteral("Importo non valido nella sezione Motivo del pagamento, riga %1: correggerlo prima di stampare")
        .arg(e.nonValidi.front().first + 1);
}

void disegnaValori(const Valori& valori, Disegno& d)
{
    // Compares with the exact text "1" that `perColonna` writes; a map with "true" here would
    // print no note.
    if (valori.value(CampiF24Sempl::colonnaStampaNota()) == QLatin1String("1")) {
        // One line: the note's line breaks print as blanks.
        QString nota = valori.value(QStringLiteral("annotazioni")).toUpper();
        // The pair "\r\n" goes first so that it becomes one blank; replacing the single characters
        // first would leave two.
        nota.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        nota.replace(QLatin1Char('\r'), QLatin1Char(' '));
        d.testo(nota, qreal(cm(QStringLiteral("5"))), qreal(cm(QStringLiteral("1,1"))));
    }

    for (const bool sopra : {true, false}) {
        disegnaVoci(d, valori, contribuente(), sopra);
        dataNascita(d, valori, sopra);
        disegnaVoci(d, valori, contribuenteSegue(), sopra);
    }

    // Distance of the current row from the base of its copy. It grows once per row, after both
    // copies are drawn, so each row sits at the same offset in both.
    qint64 scarto = 0;
    for (int r = 0; r < CampiF24Sempl::Righe; ++r) {
        for (const char* base : {BaseSopra, BaseSotto}) {
            const qint64 y = cm(t(base)) + scarto;
            for (int c = 0; c < CampiF24Sempl::Colonne; ++c) {
                const Colonna& col = colonne().at(size_t(c));
                disegnaVoce(d, col.modo, valori.value(CampiF24Sempl::colonnaCella(r, c)), cm(t(col.x)), y, col.passo);
            }
        }
        scarto += PassoRighe;
    }
    // After the loop `scarto` is 10 * 12 = 120, one step below the last row, and this is where the
    // total goes in each copy.
    const QString testoTotale = RegoleStampa::testoImporto(totale(valori));
    for (const char* base : {BaseSopra, BaseSotto})
        RegoleStampa::aDestra(d, testoTotale, cm(t(XTotale)), cm(t(base)) + scarto);

    for (const auto* voci : {&delega(), &versamento(), &riscossore()})
        for (const bool sopra : {true, false})
            disegnaVoci(d, valori, *voci, sopra);
    // Only the bottom copy has the IBAN boxes.
    RegoleStampa::SpaziaLettere(RegoleStampa::ibanStampa(valori.value(QStringLiteral("iban"))), 7, d,
        cm(QStringLiteral("13,3")), cm(QStringLiteral("26,4")));
}

void disegna(const Valori& valori, Disegno& d)
{
    const QImage& img = Immagini::F24sempl();
    // Checked before anything is drawn, so a page without its image fails with the message of
    // `verificaImmagine` and leaves `d` untouched.
    if (img.isNull())
        throw ErroreStampa(verificaImmagine());
    RegoleStampa::immaginePagina(d, img, img);
    RegoleStampa::impostazioniTesto(d);
    disegnaValori(valori, d);
}

} // namespace StampaF24Sempl
