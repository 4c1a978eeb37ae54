/*
 * Draws the ordinary F24 on three pages, each a background image with the form's values over it,
 * from a map keyed by column name. Static tables hold each value's place in centimetres and are
 * converted once, then reused for later forms. disegna() goes page by page through
 * disegnaValori(), which draws the taxpayer, the six sections, the grand total made from their
 * balances and the delegation fields. importoNonValido() and verificaImmagini() are separate
 * checks to run beforehand, because drawing does not report a bad amount and throws on a missing
 * image.
 */
#include "forms/f24/StampaF24.h"

#include <limits>
#include <vector>

#include "app/Immagini.h"
#include "app/Importi.h"
#include "app/stampa/RegoleStampa.h"
#include "forms/f24/TotaliF24.h"

using RegoleStampa::cm;

namespace StampaF24
{
namespace
{

using RegoleStampa::Modo;

// A value of the form at a fixed place.
struct Voce {
    // Column name under which the text stands in the map.
    const char* chiave;
    Modo modo;
    // Centimetres written with a decimal comma, the form handed to cm(): "4,2" is 4.2 cm.
    const char* x;
    const char* y;
    // Spacing passed on to disegnaVoce(); the tables set it only for the two `Caselle` modes and
    // leave it 0 for the others.
    int passo = 0;
};

// A column of a section's rows: the key of row r is `gruppo` followed by r.
struct Colonna {
    const char* gruppo;
    Modo modo;
    const char* x;
    int passo = 0;
};

// A section: fixed values before the rows, the rows on `yRighe` + 12 r, then
// the sign, the debit and credit totals and the balance on `yTotali`.
struct Sezione {
    std::vector<Voce> prima;
    const char* yRighe;
    // Fixes the length of every key list made by pronta(), and so how many rows are drawn and
    // summed.
    int righe;
    std::vector<Colonna> colonne;
    // These repeat the groups of the two amount columns: `colonne` says what is drawn, these say
    // what is added up. If they differed, the totals would not match the printed rows.
    const char* debito; // amount groups summed by the totals
    const char* credito;
    const char* yTotali;
    const char* xSaldo;
};

// The same tables made ready once for drawing: positions in points and the
// keys of every row spelled out, so a form costs no conversion and no key
// building.
struct VocePronta {
    QString chiave;
    Modo modo;
    qint64 x;
    qint64 y;
    int passo;
};

struct ColonnaPronta {
    // As long as the section's `debito` and `credito` lists, so one row index serves them all.
    QStringList chiavi; // one per row
    Modo modo;
    qint64 x;
    int passo;
};

struct SezionePronta {
    std::vector<VocePronta> prima;
    qint64 yRighe;
    std::vector<ColonnaPronta> colonne;
    QStringList debito; // one key per row
    QStringList credito;
    qint64 yTotali;
    qint64 xSaldo;
};

// In points, unlike the places in the tables: row 3 lies 36 points below `yRighe`.
constexpr int PassoRighe = 12;
// Debit, credit and sign have the same x in all six sections; only the balance has an x of its own
// in each.
const char* const XDebito = "13,67";
const char* const XCredito = "16,65";
const char* const XSegno = "16,7";

QString t(const char* s)
{
    return QString::fromLatin1(s);
}

QString valore(const Valori& v, const QString& chiave)
{
    return v.value(chiave);
}

// Sums in cents that stop at the limits of 64 bits instead of wrapping.
qint64 somma(qint64 a, qint64 b)
{
    qint64 r = 0;
    // An addition overflows only when both terms have the same sign, so the sign of `b` tells
    // which limit was passed: the maximum plus 1 stays at the maximum.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

qint64 differenza(qint64 a, qint64 b)
{
    qint64 r = 0;
    // A subtraction overflows only when the operands lie on opposite sides of zero, so a negative
    // `b` means the upper limit was passed: 0 minus the minimum gives the maximum.
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

using RegoleStampa::disegnaVoce;

std::vector<VocePronta> pronte(const std::vector<Voce>& voci)
{
    std::vector<VocePronta> r;
    for (const Voce& v : voci)
        r.push_back({ t(v.chiave), v.modo, cm(t(v.x)), cm(t(v.y)), v.passo });
    return r;
}

// `altridebito2` with 2 rows gives `altridebito20` and `altridebito21`, the same names that
// CampiF24 builds for the columns.
QStringList chiaviRighe(const char* gruppo, int righe)
{
    QStringList r;
    for (int i = 0; i < righe; ++i)
        r << t(gruppo) + QString::number(i);
    return r;
}

SezionePronta pronta(const Sezione& s)
{
    // The initialisers follow the order of the struct's fields, so `colonne` is given as empty
    // braces here and filled by the loop below.
    SezionePronta p { pronte(s.prima), cm(t(s.yRighe)), {}, chiaviRighe(s.debito, s.righe),
        chiaviRighe(s.credito, s.righe), cm(t(s.yTotali)), cm(t(s.xSaldo)) };
    for (const Colonna& c : s.colonne)
        p.colonne.push_back({ chiaviRighe(c.gruppo, s.righe), c.modo, cm(t(c.x)), c.passo });
    return p;
}

void disegnaVoci(Disegno& d, const Valori& v, const std::vector<VocePronta>& voci)
{
    for (const VocePronta& voce : voci)
        disegnaVoce(d, voce.modo, valore(v, voce.chiave), voce.x, voce.y, voce.passo);
}

// A total or balance is printed only above zero.
void totale(Disegno& d, qint64 centesimi, qint64 x, qint64 y)
{
    if (centesimi > 0)
        RegoleStampa::aDestra(d, RegoleStampa::testoImporto(centesimi), x, y);
}

// Draws a section and returns its balance in cents.
qint64 disegnaSezione(Disegno& d, const Valori& v, const SezionePronta& s)
{
    static const qint64 xDebito = cm(t(XDebito));
    static const qint64 xCredito = cm(t(XCredito));
    static const qint64 xSegno = cm(t(XSegno));
    disegnaVoci(d, v, s.prima);
    // Distance of the current row from the first one, in points.
    qint64 scarto = 0;
    qint64 debito = 0;
    qint64 credito = 0;
    for (int r = 0; r < s.debito.size(); ++r) {
        for (const ColonnaPronta& c : s.colonne)
            disegnaVoce(d, c.modo, valore(v, c.chiavi.at(r)), c.x, s.yRighe + scarto, c.passo);
        // The amounts are read from the map a second time, now as cents; the drawing above works
        // on the texts and returns nothing to add up.
        debito = somma(debito, Importi::leggiOZero(valore(v, s.debito.at(r))));
        credito = somma(credito, Importi::leggiOZero(valore(v, s.credito.at(r))));
        scarto += PassoRighe;
    }
    // Debits of 100,00 and credits of 30,00 give 10000 - 3000 = 7000 cents and a plus sign. A
    // balance of zero takes the plus as well.
    const qint64 netto = differenza(debito, credito);
    d.testo(netto < 0 ? QStringLiteral("-") : QStringLiteral("+"), qreal(xSegno), qreal(s.yTotali));
    totale(d, debito, xDebito, s.yTotali);
    totale(d, credito, xCredito, s.yTotali);
    totale(d, netto, s.xSaldo, s.yTotali);
    return netto;
}

// Kept apart from contribuenteSegue() so that the birth date, which is made from three fields, can
// be drawn between the two groups.
const std::vector<VocePronta>& contribuente()
{
    static const std::vector<VocePronta> v = pronte({
        { "codfisc", Modo::CaselleMaiuscolo, "4", "4,2", 14 },
        { "cognome", Modo::Maiuscolo, "4", "5" },
        { "nome", Modo::Maiuscolo, "14,4", "5" },
    });
    return v;
}

// The last three entries are columns of the form itself and not of the taxpayer, which is why
// chiaviIntestazione() does not list them.
const std::vector<VocePronta>& contribuenteSegue()
{
    static const std::vector<VocePronta> v = pronte({
        { "sesso", Modo::Maiuscolo, "8,4", "5,8" },
        { "comunenascita", Modo::Maiuscolo, "9,5", "5,8" },
        { "provnascita", Modo::CaselleMaiuscolo, "18,5", "5,8", 14 },
        { "comunedomicilio", Modo::Maiuscolo, "4", "6,7" },
        { "provdomicilio", Modo::CaselleMaiuscolo, "11,4", "6,7", 14 },
        { "viaecivico", Modo::Maiuscolo, "12,6", "6,7" },
        { "codfisccoobl", Modo::CaselleMaiuscolo, "6,5", "7,5", 14 },
        { "codiceidentificativo", Modo::CaselleMaiuscolo, "18,6", "7,5", 14 },
        { "idoperaz", Modo::CaselleMaiuscolo, "11", "17,6", 14 },
    });
    return v;
}

// The order of the sections matters: disegnaValori() finds the local taxes at index 3. The keys
// have to be spelled like the columns in CampiF24, or the value is not found in the map.
const std::vector<SezionePronta>& sezioni()
{
    static const std::vector<Sezione> s = {
        // Erario
        { { { "erariocodiceufficio", Modo::Caselle, "0,8", "11,3", 14 },
              { "erariocodiceatto", Modo::Caselle, "2,8", "11,3", 14 } },
            "8,8", 6,
            { { "erariocodicetributo", Modo::Testo, "5,5" }, { "erariorateazione", Modo::Testo, "7,7" },
                { "erarioanno", Modo::Testo, "9,4" }, { "erariodebito", Modo::Importo, XDebito },
                { "erariocredito", Modo::Importo, XCredito } },
            "erariodebito", "erariocredito", "11,31", "19,55" },
        // INPS
        { {}, "12,6", 4,
            { { "inpscodicesede", Modo::Testo, "0,9" }, { "inpscausale", Modo::Maiuscolo, "2,1" },
                { "inpsmatricola", Modo::Testo, "3,3" }, { "inpsda", Modo::Testo, "7,6" },
                { "inpsa", Modo::Testo, "9,3" }, { "inpsdebito", Modo::Importo, XDebito },
                { "inpscredito", Modo::Importo, XCredito } },
            "inpsdebito", "inpscredito", "14,25", "19,5" },
        // Regioni
        { {}, "15,5", 4,
            { { "regionicodice", Modo::Caselle, "0,9", 14 }, { "regionicodicetributo", Modo::Maiuscolo, "5,6" },
                { "regionirateazione", Modo::Testo, "7,8" }, { "regionianno", Modo::Testo, "9,5" },
                { "regionidebito", Modo::Importo, XDebito }, { "regionicredito", Modo::Importo, XCredito } },
            "regionidebito", "regionicredito", "17,2", "19,5" },
        // Local taxes
        { {}, "18,45", 4,
            { { "localicodente", Modo::Caselle, "0,9", 10 }, { "localiravv", Modo::Maiuscolo, "2,6" },
                { "localivaria", Modo::Maiuscolo, "3,1" }, { "localiacc", Modo::Maiuscolo, "3,6" },
                { "localisaldo", Modo::Maiuscolo, "4" }, { "localinimm", Modo::Maiuscolo, "4,6" },
                { "localicodicetributo", Modo::Maiuscolo, "5,5" }, { "localirateazione", Modo::Maiuscolo, "7,8" },
                { "localianno", Modo::Maiuscolo, "9,5" }, { "localidebito", Modo::Importo, XDebito },
                { "localicredito", Modo::Importo, XCredito } },
            "localidebito", "localicredito", "20,15", "19,5" },
        // INAIL
        { {}, "21,5", 3,
            { { "altricodsede", Modo::Maiuscolo, "3,6" }, { "altrinumeroass", Modo::Maiuscolo, "5" },
                { "altriccass", Modo::Maiuscolo, "7,3" }, { "altrinumerorif", Modo::Maiuscolo, "8,3" },
                { "altricaus", Modo::Maiuscolo, "9,9" }, { "altridebito", Modo::Importo, XDebito },
                { "altricredito", Modo::Importo, XCredito } },
            "altridebito", "altricredito", "22,7", "19,5" },
        // Other bodies, second block (its groups end in 2: "altricodsede20")
        { { { "altricodente", Modo::Caselle, "0,9", "23,45", 10 } }, "23,45", 2,
            { { "altricodsede2", Modo::Maiuscolo, "2,4" }, { "altricausale", Modo::Maiuscolo, "3,8" },
                { "altricodpos", Modo::Maiuscolo, "5,1" }, { "altrida", Modo::Maiuscolo, "7,6" },
                { "altria", Modo::Maiuscolo, "9,3" }, { "altridebito2", Modo::Importo, XDebito },
                { "altricredito2", Modo::Importo, XCredito } },
            "altridebito2", "altricredito2", "24,35", "19,5" },
    };
    // Statics of a function are initialised in the order they are reached, so `s` is complete when
    // this conversion reads it. It runs once for the whole program.
    static const std::vector<SezionePronta> p = [] {
        std::vector<SezionePronta> r;
        for (const Sezione& x : s)
            r.push_back(pronta(x));
        return r;
    }();
    return p;
}

// `iban` is left out because disegnaValori() draws it separately, on one page only.
const std::vector<VocePronta>& delega()
{
    static const std::vector<VocePronta> v = pronte({
        { "delegairrevocabile", Modo::Maiuscolo, "11,8", "2,0" },
        { "delegaagenzia", Modo::Maiuscolo, "11,8", "2,85" },
        { "delegaprovincia", Modo::Maiuscolo, "17,9", "2,85" },
        { "delegadata", Modo::Caselle, "1,1", "27,7", 14 },
        { "abirisc", Modo::Testo, "6", "27,7" },
        { "cabrisc", Modo::Testo, "9", "27,7" },
    });
    return v;
}

// Joins day, month and year into one text and draws it with a spacing of 14, on the same line
// (5,8) as sex and birthplace. When testoDataNascita() gives an empty text nothing is drawn.
void dataNascita(Disegno& d, const Valori& v)
{
    const QString data = RegoleStampa::testoDataNascita(valore(v, QStringLiteral("natogg")),
        valore(v, QStringLiteral("natomm")), valore(v, QStringLiteral("natoaaaa")));
    static const qint64 x = cm(QStringLiteral("4"));
    static const qint64 y = cm(QStringLiteral("5,8"));
    if (!data.isEmpty())
        RegoleStampa::SpaziaLettere(data, 14, d, x, y);
}

} // namespace

// The same twelve names, in the same order, as the columns of CampiF24::campiIntestazione(); a
// change to one list has to be made in the other too.
const QStringList& chiaviIntestazione()
{
    static const QStringList c = { QStringLiteral("codfisc"), QStringLiteral("cognome"), QStringLiteral("nome"),
        QStringLiteral("natogg"), QStringLiteral("natomm"), QStringLiteral("natoaaaa"), QStringLiteral("sesso"),
        QStringLiteral("comunenascita"), QStringLiteral("provnascita"), QStringLiteral("comunedomicilio"),
        QStringLiteral("provdomicilio"), QStringLiteral("viaecivico") };
    return c;
}

const QImage& immagine(int pagina)
{
    // Pages count from 1; any number other than 1 or 2 gives the third image.
    switch (pagina) {
    case 1:
        return Immagini::Nf24icimodc();
    case 2:
        return Immagini::Nf24icimodc2();
    default:
        return Immagini::Nf24icimodc3();
    }
}

namespace
{
QString erroreImmagine(int pagina)
{
    return QStringLiteral("Impossibile caricare l'immagine della pagina %1 del modello F24: stampa annullata.")
        .arg(pagina);
}
} // namespace

// Goes through the sections row by row and returns the message for the first amount that cannot be
// read, or an empty text when there is none. Drawing reads amounts with leggiOZero(), whose plain
// number cannot signal a failure, so a bad amount has to be caught here.
QString importoNonValido(const Valori& valori)
{
    // The sections as the form names them, in the order of TotaliF24.
    static const char* const nomi[TotaliF24::NumeroSezioni] = { "Erario", "INPS", "Regioni",
        "IMU e altri tributi locali", "INAIL", "Altri enti previdenziali e assicurativi" };
    const auto messaggio = [](const char* sezione, const QString& dove) {
        return QStringLiteral("Importo non valido nella sezione %1, %2: correggerlo prima di stampare")
            .arg(QString::fromLatin1(sezione), dove);
    };
    for (int s = 0; s < TotaliF24::NumeroSezioni; ++s) {
        const TotaliF24::Controlli& c = TotaliF24::controlli(TotaliF24::Sezione(s));
        // For the amount arrays the lower-case name is the column prefix: `ErarioDebito` with row
        // 3 becomes the key `erariodebito3`.
        const QString debito = c.debito.toLower();
        const QString credito = c.credito.toLower();
        for (int r = 0; r < c.righe; ++r) {
            const QString n = QString::number(r);
            // Rows are counted from 0 in the keys and from 1 in the message, so a bad
            // `erariodebito0` is reported as "riga 1".
            if (!Importi::leggi(valore(valori, debito + n)) || !Importi::leggi(valore(valori, credito + n)))
                return messaggio(nomi[s], QStringLiteral("riga %1").arg(r + 1));
        }
        // The deduction belongs to no row, so it is checked once, after the rows of the local
        // taxes.
        if (s == TotaliF24::Locali && !Importi::leggi(valore(valori, QStringLiteral("localidetrazioneici"))))
            return messaggio(nomi[s], QStringLiteral("detrazione"));
    }
    return QString();
}

QString verificaImmagini()
{
    // Stops at the first image that is missing; an empty result means that all three are there.
    for (int p = 1; p <= 3; ++p)
        if (immagine(p).isNull())
            return erroreImmagine(p);
    return {};
}

// Draws only the values. The background and the text settings are the caller's task and come
// first, as disegna() does for each page.
void disegnaValori(const Valori& valori, int pagina, Disegno& d)
{
    static const qint64 xDetrazione = cm(QStringLiteral("5,1"));
    static const qint64 yDetrazione = cm(QStringLiteral("20,65"));
    static const qint64 xComplessivo = cm(QStringLiteral("19,5"));
    static const qint64 yComplessivo = cm(QStringLiteral("25,2"));
    static const qint64 xIban = cm(QStringLiteral("4,75"));
    static const qint64 yIban = cm(QStringLiteral("28,5"));
    disegnaVoci(d, valori, contribuente());
    dataNascita(d, valori);
    disegnaVoci(d, valori, contribuenteSegue());

    qint64 complessivo = 0;
    const auto& s = sezioni();
    for (size_t i = 0; i < s.size(); ++i) {
        // The grand total is built from the balances returned while drawing; the
        // `totalecomplessivo` text in the map is not read. Balances of 7000 and -2000 cents give
        // 5000.
        complessivo = somma(complessivo, disegnaSezione(d, valori, s[i]));
        // Index 3 is the local taxes in sezioni(). The deduction is printed beside them but does
        // not enter `complessivo`.
        if (i == 3) {
            // The deduction of the local taxes, printed only above zero.
            totale(d, Importi::leggiOZero(valore(valori, QStringLiteral("localidetrazioneici"))), xDetrazione,
                yDetrazione);
        }
    }

    // The grand total is printed whatever its value.
    RegoleStampa::aDestra(d, RegoleStampa::testoImporto(complessivo), xComplessivo, yComplessivo);
    disegnaVoci(d, valori, delega());
    // The one value that depends on the page: pages 2 and 3 carry everything else but not the
    // IBAN.
    if (pagina == 1)
        RegoleStampa::SpaziaLettere(RegoleStampa::ibanStampa(valore(valori, QStringLiteral("iban"))), 7, d, xIban,
            yIban);
}

void disegna(const Valori& valori, Disegno& d)
{
    // Handed to immaginePagina() together with the image of each page, so it is needed for pages 2
    // and 3 as well.
    const QImage& prima = immagine(1);
    for (int p = 1; p <= 3; ++p) {
        const QImage& img = immagine(p);
        // Tested before anything is drawn on the page, whether or not verificaImmagini() was
        // called. If only image 2 is missing, page 1 has already been drawn when this throws.
        if (img.isNull() || prima.isNull())
            throw ErroreStampa(erroreImmagine(img.isNull() ? p : 1));
        RegoleStampa::immaginePagina(d, img, prima);
        RegoleStampa::impostazioniTesto(d);
        disegnaValori(valori, p, d);
        // Called after pages 1 and 2 only, so that no empty page follows the third.
        if (p < 3)
            d.nuovaPagina();
    }
}

// Draws the taxpayer block alone, in the same order and at the same places as disegnaValori(),
// without sections, totals or delegation.
void disegnaContribuente(const Valori& valori, Disegno& d)
{
    disegnaVoci(d, valori, contribuente());
    dataNascita(d, valori);
    // Entries are passed one at a time, each as a list of one, so that a single one can be skipped
    // while disegnaVoci() is reused.
    for (const VocePronta& voce : contribuenteSegue()) {
        if (voce.chiave != QLatin1String("idoperaz")) // the ordinary F24's own field
            disegnaVoci(d, valori, { voce });
    }
}

} // namespace StampaF24
