// The section and grand totals of the F24 window while amounts are typed:
// exact cents, the Italian display patterns, the sign labels, and amounts
// that do not parse shown in red.
#include <QLabel>
#include <QPalette>

#include "FinestraF24Dati.h"

namespace
{

using TotaliFinestra = FinestraF24Dati;

// What a section shows: debit total, credit total, net, sign.
struct Sezione {
    // Each string is kept exactly as the window shows it, so an empty text and ",00" are different
    // results. The order debit, credit, net, sign is also the order of the braced values in the
    // tables below.
    std::string debito, credito, netto, segno;
    bool operator==(const Sezione&) const = default;
};

// Lets a failed EXPECT_EQ print the four texts instead of raw bytes. It must sit in the same
// namespace as Sezione, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Sezione& s)
{
    return os << '{' << s.debito << " | " << s.credito << " | " << s.netto << " | " << s.segno << '}';
}

// Builds the control names from the section: "Erario" reads TotaleErarioDebito,
// TotaleErarioCredito and TotaleErario. The sign label is looked up under the full name the caller
// passes.
Sezione sezione(const FinestraNuovoF24& f, const char* nome, const char* segno)
{
    const QString n = QString::fromLatin1(nome);
    return { f.valore(QStringLiteral("Totale") + n + QStringLiteral("Debito")).toStdString(),
        f.valore(QStringLiteral("Totale") + n + QStringLiteral("Credito")).toStdString(),
        f.valore(QStringLiteral("Totale") + n).toStdString(), f.valore(QString::fromLatin1(segno)).toStdString() };
}

// Compares the palette's Text role, so red set by another means, such as a style sheet, need not
// show up here.
bool rosso(const QLineEdit* e)
{
    return e->palette().color(QPalette::Text) == QColor(Qt::red);
}

} // namespace

TEST_F(TotaliFinestra, IlPercorsoDeiTotaliDigitati)
{
    // A new form shows no amounts at all rather than ",00", but its sign label already reads "+".
    const Sezione vuota { {}, {}, {}, "+" };
    EXPECT_EQ(sezione(*f, "Erario", "ErarioPiuoMeno"), vuota);
    EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QString());

    struct Passo {
        const char* campo;
        // The row within a repeated control; -1 goes with LocaliDetrazioneIci, which is typed
        // without a row.
        int riga;
        const char* testo;
        Sezione erario;
        Sezione inps;
        const char* totale;
    };
    const Sezione inpsVuota = vuota;
    // The steps build on one another in the same form, so their order matters. The grand total
    // goes 100,50, then 80,50 after the credit of 20, 30,50 after 50 more, -69,50 after 100 more,
    // and -170,00 once the 100,50 is cleared. The 200 in LocaliDetrazioneIci moves neither the
    // totals nor its own section.
    const Passo passi[] = {
        { "ErarioDebito", 0, "100,50", { "100,50", ",00", "100,50", "+" }, inpsVuota, "100,50" },
        { "ErarioCredito", 2, "20", { "100,50", "20,00", "80,50", "+" }, inpsVuota, "80,50" },
        { "InpsCredito", 0, "50", { "100,50", "20,00", "80,50", "+" }, { ",00", "50,00", "-50,00", "-" }, "30,50" },
        { "InpsCredito", 1, "100", { "100,50", "20,00", "80,50", "+" }, { ",00", "150,00", "-150,00", "-" }, "-69,50" },
        { "ErarioDebito", 0, "", { ",00", "20,00", "-20,00", "-" }, { ",00", "150,00", "-150,00", "-" }, "-170,00" },
        { "LocaliDetrazioneIci", -1, "200", { ",00", "20,00", "-20,00", "-" }, { ",00", "150,00", "-150,00", "-" },
            "-170,00" },
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(std::string(p.campo) + " " + p.testo);
        digita(QString::fromLatin1(p.campo), QString::fromLatin1(p.testo), p.riga);
        EXPECT_EQ(sezione(*f, "Erario", "ErarioPiuoMeno"), p.erario);
        EXPECT_EQ(sezione(*f, "Inps", "InpsPiuoMeno"), p.inps);
        EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QString::fromLatin1(p.totale));
        // The sections never touched stay empty; the grand total's sign
        // label never changes.
        EXPECT_EQ(sezione(*f, "Locali", "LocaliPiuoMeno"), vuota);
        EXPECT_EQ(f->etichetta(QStringLiteral("piuomeno"))->text(), QStringLiteral("+"));
    }
    // These members hold cents: the net -20,00 is -2000 and -150,00 is -15000.
    EXPECT_EQ(f->TotaleErarioCalc, -2000);
    EXPECT_EQ(f->TotaleInpsCalc, -15000);
}

TEST_F(TotaliFinestra, ImportiGrandiInCentesimiEsatti)
{
    struct Caso {
        const char* nome;
        // A control is written with its row after an underscore, so "ErarioDebito_5" is row 5 of
        // ErarioDebito.
        std::vector<std::pair<const char*, const char*>> campi; // control, text
        Sezione erario;
        const char* totale;
    };
    // The large amounts reveal rounding: near 1000000 a single-precision number moves in steps of
    // 0,0625, so one cent would be lost. The smallest nets show that the two patterns differ: a
    // section writes ",01" and ",00" where the grand total writes "0,01" and "0,00". In "1.234,56"
    // the dot groups thousands, while in "12.50" it is the decimal mark, giving 1234,56 - 12,50 =
    // 1222,06.
    const Caso casi[] = {
        { "un centesimo sotto il milione", { { "ErarioDebito_0", "999999,99" } },
            { "999999,99", ",00", "999999,99", "+" }, "999999,99" },
        { "1234567,81", { { "ErarioDebito_0", "1234567,81" } }, { "1234567,81", ",00", "1234567,81", "+" },
            "1234567,81" },
        { "un milione e un centesimo", { { "ErarioDebito_0", "1000000" }, { "ErarioDebito_5", "0,01" } },
            { "1000000,01", ",00", "1000000,01", "+" }, "1000000,01" },
        { "milione contro quasi un milione", { { "ErarioDebito_0", "1000000" }, { "ErarioCredito_3", "999999,99" } },
            { "1000000,00", "999999,99", ",01", "+" }, "0,01" },
        { "punti delle migliaia e punto decimale", { { "ErarioDebito_1", "1.234,56" }, { "ErarioCredito_1", "12.50" } },
            { "1234,56", "12,50", "1222,06", "+" }, "1222,06" },
        { "netto zero", { { "ErarioDebito_2", "5" }, { "ErarioCredito_4", "5,00" } }, { "5,00", "5,00", ",00", "+" },
            "0,00" },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // All cases share one form, so amounts left by the previous case would add to this one.
        // Rows 0 to 5 cover every row the table uses.
        for (int r = 0; r < 6; ++r) {
            f->campo(QStringLiteral("ErarioDebito"), r)->clear();
            f->campo(QStringLiteral("ErarioCredito"), r)->clear();
        }
        for (const auto& [nome, testo] : c.campi) {
            const QString n = QString::fromLatin1(nome);
            digita(
                n.section(QLatin1Char('_'), 0, 0), QString::fromLatin1(testo), n.section(QLatin1Char('_'), 1).toInt());
        }
        EXPECT_EQ(sezione(*f, "Erario", "ErarioPiuoMeno"), c.erario);
        EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QString::fromLatin1(c.totale));
    }
}

TEST_F(TotaliFinestra, UnImportoIllegibileContaZeroEIlSuoTestoERosso)
{
    // Both fields are kept because the test looks at each one's colour: an unreadable row must not
    // turn its neighbour red.
    QLineEdit* riga1 = f->campo(QStringLiteral("RegioniDebito"), 1);
    QLineEdit* riga0 = f->campo(QStringLiteral("RegioniDebito"), 0);
    digita(QStringLiteral("RegioniDebito"), QStringLiteral("40"), 0);
    digita(QStringLiteral("RegioniDebito"), QStringLiteral("12,3x"), 1);
    EXPECT_TRUE(rosso(riga1));
    EXPECT_FALSE(rosso(riga0));
    // The extra parentheses are needed: the preprocessor would take the commas inside the braces
    // as separate macro arguments.
    EXPECT_EQ(sezione(*f, "Regioni", "RegioniPiuoMeno"), (Sezione { "40,00", ",00", "40,00", "+" }));
    EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QStringLiteral("40,00"));
    // The text stays as typed; no message.
    EXPECT_EQ(riga1->text(), QStringLiteral("12,3x"));
    EXPECT_TRUE(seam->messaggi.isEmpty());

    // Mended, it counts and turns back to the normal colour.
    QTest::keyClick(riga1, Qt::Key_Backspace);
    EXPECT_FALSE(rosso(riga1));
    EXPECT_EQ(f->valore(QStringLiteral("TotaleRegioniDebito")), QStringLiteral("52,30"));
    EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QStringLiteral("52,30"));

    // Set by the program (a load) it is checked the same way.
    f->impostaValore(QStringLiteral("AltriCredito2_1"), QStringLiteral("1,2,3"));
    EXPECT_TRUE(rosso(f->campo(QStringLiteral("AltriCredito2"), 1)));
    // With two commas "1,2,3" is no amount, so the section's credit is computed as zero and shown
    // as ",00".
    EXPECT_EQ(f->valore(QStringLiteral("TotaleAltriCredito2")), QStringLiteral(",00"));
}
