// The F24 window's controls checked against the form's own description:
// how many of each kind stand on each page, where a sample of them stands,
// what they accept and in which order Tab visits them. Expected values are
// copied from the form's tables, not from the control table of the build.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <limits>
#include <map>

#include "FinestraF24Prova.h"
#include "forms/f24/ui/LimiteDigitazione.h"
#include "forms/f24/ui/LineaObliqua.h"

namespace
{

using Prova = FinestraF24Prova<>;

// Sorts a widget by its exact class name, so a subclass with its own meta-object does not count as
// its base class. The empty string means "not a control of the form", and the counting test drops
// such widgets: tab pages, the tab bar, scroll bars and the like are in no branch here.
std::string tipoDi(const QWidget* w)
{
    const std::string c = w->metaObject()->className();
    // Only the presence of the dynamic property matters, not its value: row 0 of an array has
    // Index 0, which is still a valid QVariant. A test on toInt() would count every first row as a
    // plain field.
    if (c == "QLineEdit")
        return w->property("Index").isValid() ? "riga" : "campo";
    static const std::map<std::string, std::string> tipi = {
        { "QLabel", "etichetta" },
        { "QPushButton", "pulsante" },
        { "LineaObliqua", "linea" },
        { "QGroupBox", "gruppo" },
        { "QPlainTextEdit", "area" },
        { "QTabWidget", "schede" },
        { "QFrame", "separatore" },
    };
    const auto it = tipi.find(c);
    return it == tipi.end() ? std::string() : it->second;
}

} // namespace

// Counts all descendants of contenuto(), at any depth, by page and kind, then checks the counts
// three ways: pair by pair, as one grand total and as sums per kind. Page 0 collects what stands
// outside the tab pages, including the tab panel itself.
TEST_F(Prova, ContaIControlliPerTipoEPagina)
{
    // page -> kind -> count
    std::map<int, std::map<std::string, int>> visti;
    int totale = 0;
    const auto figli = f->contenuto()->findChildren<QWidget*>();
    for (const QWidget* w : figli) {
        const std::string t = tipoDi(w);
        // Qt builds inner widgets of its own inside composite ones and gives them names starting
        // with qt_. The name test keeps them out even where their class is one of those tipoDi
        // knows.
        if (t.empty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++visti[paginaDi(*f, w)][t];
        ++totale;
    }
    const std::map<int, std::map<std::string, int>> attesi = {
        { 0, { { "schede", 1 }, { "gruppo", 2 }, { "campo", 1 }, { "etichetta", 1 }, { "pulsante", 4 } } },
        { 1, { { "etichetta", 14 }, { "campo", 15 }, { "pulsante", 1 }, { "gruppo", 1 }, { "area", 1 } } },
        { 2, { { "etichetta", 9 }, { "campo", 5 }, { "riga", 30 } } },
        { 3, { { "etichetta", 9 }, { "campo", 3 }, { "riga", 28 }, { "linea", 2 } } },
        { 4, { { "etichetta", 8 }, { "campo", 3 }, { "riga", 24 } } },
        { 5, { { "etichetta", 14 }, { "campo", 4 }, { "riga", 44 }, { "linea", 2 } } },
        { 6, { { "etichetta", 20 }, { "campo", 7 }, { "riga", 35 }, { "separatore", 1 } } },
        { 7, { { "etichetta", 11 }, { "campo", 10 } } },
    };
    // This loop sees only the pairs listed above. A missing kind reads as 0 through operator[] and
    // fails against n, but a kind or page not listed goes unnoticed here; the total below catches
    // it.
    for (const auto& [pagina, tipi] : attesi)
        for (const auto& [tipo, n] : tipi)
            EXPECT_EQ(visti[pagina][tipo], n) << "pagina " << pagina << ", " << tipo;
    // The pages add up as 9 + 32 + 44 + 42 + 35 + 64 + 63 + 21 = 310. Adding a control to the
    // window means changing its page's row and this number, and the sum of its kind if that is
    // checked below.
    EXPECT_EQ(totale, 310);

    // Summed from what was found, not from the expected table, so a control that slipped onto an
    // unexpected page still counts towards its kind.
    std::map<std::string, int> perTipo;
    for (const auto& [pagina, tipi] : visti)
        for (const auto& [tipo, n] : tipi)
            perTipo[tipo] += n;
    EXPECT_EQ(perTipo["etichetta"], 86);
    EXPECT_EQ(perTipo["campo"], 48);
    EXPECT_EQ(perTipo["riga"], 161);
    // Whole arrays, not their fields: the 161 row fields belong to 43 names. With six rows per
    // name in Erario and four in Inps, Regioni and Locali, that is 30/6 + 28/4 + 24/4 + 44/4 = 29
    // names, and the 35 fields of Altri prev. make the other 14, seven of three rows and seven of
    // two.
    EXPECT_EQ(f->matrici().size(), 43);
}

TEST_F(Prova, FinestraETabPanel)
{
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Compilazione F24"));
    EXPECT_EQ(f->contenuto()->size(), QSize(700, 450));
    EXPECT_EQ(f->minimumSize(), f->maximumSize()); // not resizable
    EXPECT_NE(f->voceMenu(QStringLiteral("FileQuit")), nullptr);
    EXPECT_NE(f->voceMenu(QStringLiteral("EditMenu")), nullptr);

    QTabWidget* t = f->TabPanel1();
    const char* titoli[] = { "Intestazione", "Erario", "Inps", "Regioni", "Ici-trib. locali", "Altri prev.", "Delega" };
    // Must stop the test on a mismatch: the loop below runs to t->count() and would read past the
    // seven titles if the panel had more tabs.
    ASSERT_EQ(t->count(), 7);
    for (int i = 0; i < t->count(); ++i)
        EXPECT_EQ(t->tabText(i), QString::fromUtf8(titoli[i]));
    EXPECT_EQ(t->currentIndex(), 0);

    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_EQ(f->BottoneModifica()->text(), QStringLiteral("Modifica"));
    EXPECT_EQ(f->PushButton3()->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(f->PushButton4()->text(), QStringLiteral("Stampa"));
    EXPECT_EQ(f->PushButton5()->text(), QStringLiteral("Aiuto"));
    EXPECT_EQ(f->findChild<QGroupBox*>(QStringLiteral("GroupBox3"))->title(), QStringLiteral("Annotazioni delega"));
    // Compared letter by letter, "Idetificativo" included, so changing the spelling in the window
    // makes this fail.
    EXPECT_EQ(f->etichetta(QStringLiteral("StaticText731"))->text(), QStringLiteral("Idetificativo operazione:"));
    EXPECT_EQ(f->etichetta(QStringLiteral("StaticText71"))->text(),
        QStringLiteral("(premere invio per ricercare fra le banche inserite)"));
    // The sign stands in a label of its own beside each total, and a window just opened shows a
    // plus in all seven.
    for (const char* segno : { "ErarioPiuoMeno", "InpsPiuoMeno", "RegioniPiuoMeno", "LocaliPiuoMeno", "AltriPiuoMeno",
             "Altri2PiuoMeno", "piuomeno" })
        EXPECT_EQ(f->etichetta(QString::fromLatin1(segno))->text(), QStringLiteral("+")) << segno;
}

namespace
{

// One row of the expected table. The rows are filled by position, so a new field goes at the end
// or every row has to change with it.
struct Atteso {
    const char* nome;
    // Zero-based row in a control array; -1 for a control that stands alone. Together with nome it
    // makes the key that f->controllo() looks up.
    int riga;
    // Compared only with the genitore of other rows, never looked up in the window: "1" to "7" are
    // just labels that group the controls of a page.
    const char* genitore; // keyboard order counts within this parent
    int x, y, w, h;
    int massimo; // 0: no limit
    // The sample leaves controls out, so the numbers have gaps; only their order within a parent
    // is checked, not their distance.
    int tab; // -1: takes no focus
    const char* carattere; // "Arial 10", "Sistema 12", "Arial 10 grassetto"; "" not checked
    char allineamento; // 'S' left, 'D' right, 'C' centred, 0 not checked
    bool solaLettura;
};

// From the form's tables: one or more controls of every tab and of the two
// groups below the tab panel.
const Atteso campione[] = {
    { "TabPanel1", -1, "finestra", 20, 14, 660, 300, 0, 0, "Sistema 12", 0, false },
    { "GroupBox1", -1, "finestra", 20, 326, 158, 100, 0, -1, "Sistema 12", 0, false },
    { "totalecomplessivo", -1, "GroupBox1", 42, 355, 129, 21, 0, 0, "Sistema 12", 'S', true },
    { "piuomeno", -1, "GroupBox1", 31, 356, 16, 20, 0, -1, "Arial 10", 'S', false },
    { "GroupBox2", -1, "finestra", 190, 326, 490, 100, 0, -1, "Sistema 12", 0, false },
    { "BottoneArchivia", -1, "GroupBox2", 206, 356, 113, 24, 0, 0, "Arial 12", 0, false },
    { "BottoneModifica", -1, "GroupBox2", 206, 388, 113, 24, 0, 1, "Arial 12", 0, false },
    { "PushButton3", -1, "GroupBox2", 331, 388, 113, 24, 0, 2, "Arial 12", 0, false },
    { "PushButton4", -1, "GroupBox2", 451, 388, 113, 24, 0, 3, "Arial 12", 0, false },
    // Intestazione
    { "StaticText1", -1, "1", 31, 46, 100, 20, 0, -1, "Arial 10", 'S', false },
    { "codfisc", -1, "1", 126, 46, 176, 22, 16, 1, "Sistema 12", 'S', false },
    { "cognome", -1, "1", 126, 76, 176, 22, 0, 3, "Sistema 12", 'S', false },
    { "natoaaaa", -1, "1", 188, 108, 40, 22, 4, 9, "Sistema 12", 'S', false },
    { "sesso", -1, "1", 275, 108, 27, 22, 1, 11, "Sistema 12", 'S', false },
    { "StaticText8", -1, "1", 31, 178, 92, 20, 0, -1, "Arial 10 grassetto", 'S', false },
    { "ViaeCivico", -1, "1", 126, 244, 245, 22, 0, 21, "Sistema 12", 'S', false },
    { "PushButton5", -1, "1", 317, 44, 80, 24, 0, 23, "Arial 12", 0, false },
    { "GroupBox3", -1, "1", 386, 108, 274, 126, 0, -1, "", 0, false },
    { "Annotazioni", -1, "GroupBox3", 404, 136, 239, 88, 0, 0, "", 0, false },
    { "codfiscCoobl", -1, "1", 126, 278, 176, 22, 16, 26, "Sistema 12", 'S', false },
    { "CodIdentificativo", -1, "1", 344, 278, 27, 22, 2, 28, "Sistema 12", 'S', false },
    { "IdOperaz", -1, "1", 511, 278, 149, 22, 18, 30, "Sistema 12", 'S', false },
    // Erario
    { "StaticText14", -1, "2", 215, 47, 100, 20, 0, -1, "Arial 10", 'S', false },
    { "ErarioCodiceTributo", 0, "2", 31, 79, 80, 22, 4, 1, "Sistema 12", 'S', false },
    { "ErarioAnno", 3, "2", 215, 166, 80, 22, 4, 22, "Sistema 12", 'S', false },
    { "ErarioDebito", 1, "2", 307, 108, 80, 22, 0, 13, "Sistema 12", 'D', false },
    { "ErarioCredito", 5, "2", 399, 224, 80, 22, 0, 34, "Sistema 12", 'D', false },
    { "StaticText17", -1, "2", 195, 255, 100, 20, 0, -1, "Arial 10", 'D', false },
    { "TotaleErario", -1, "2", 491, 253, 80, 22, 0, 38, "Sistema 12", 'D', true },
    { "ErarioPiuoMeno", -1, "2", 483, 255, 8, 20, 0, -1, "Arial 10", 'S', false },
    { "StaticText1211", -1, "2", 227, 287, 68, 20, 0, -1, "Arial 10", 'D', false },
    { "ErarioCodiceUfficio", -1, "2", 103, 285, 80, 22, 3, 42, "Sistema 12", 'S', false },
    { "ErarioCodiceAtto", -1, "2", 307, 285, 205, 22, 11, 43, "Sistema 12", 'S', false },
    // Inps
    { "StaticText19", -1, "3", 103, 49, 100, 20, 0, -1, "Arial 10", 'S', false },
    { "InpsCodiceSede", 0, "3", 31, 79, 56, 22, 4, 1, "Arial 10", 'S', false },
    { "InpsMatricola", 2, "3", 167, 137, 129, 22, 17, 23, "Arial 10", 'S', false },
    { "InpsA", 3, "3", 375, 166, 56, 22, 6, 32, "Arial 10", 'S', false },
    { "InpsCredito", 0, "3", 535, 79, 80, 22, 0, 12, "Sistema 12", 'D', false },
    { "TotaleInpsDebito", -1, "3", 351, 229, 80, 22, 0, 36, "Sistema 12", 'D', true },
    { "InpsPiuoMeno", -1, "3", 527, 231, 8, 20, 0, -1, "Arial 10", 'S', false },
    // Regioni
    { "RegioniCodice", 1, "4", 48, 108, 30, 22, 4, 6, "Sistema 12", 'S', false },
    { "RegioniAnno", 2, "4", 283, 137, 80, 22, 4, 15, "Sistema 12", 'S', false },
    { "RegioniCredito", 3, "4", 467, 166, 80, 22, 0, 23, "Sistema 12", 'D', false },
    { "TotaleRegioni", -1, "4", 559, 195, 80, 22, 0, 27, "Sistema 12", 'D', true },
    { "StaticText32", -1, "4", 48, 47, 100, 20, 0, -1, "Arial 10", 'S', false },
    { "RegioniPiuoMeno", -1, "4", 551, 197, 8, 20, 0, -1, "Arial 10", 'S', false },
    // Ici-trib. locali
    { "LocaliCodEnte", 1, "5", 31, 110, 50, 22, 4, 11, "Sistema 12", 'S', false },
    { "LocaliSaldo", 0, "5", 153, 81, 15, 22, 1, 4, "Sistema 12", 'S', false },
    { "LocaliNimm", 2, "5", 174, 139, 15, 22, 3, 27, "Sistema 12", 'S', false },
    { "LocaliCredito", 3, "5", 563, 168, 80, 22, 0, 43, "Sistema 12", 'D', false },
    { "LocaliDetrazioneIci", -1, "5", 411, 237, 80, 22, 0, 44, "Sistema 12", 'D', false },
    { "TotaleLocali", -1, "5", 595, 210, 80, 22, 0, 53, "Sistema 12", 'D', true },
    { "StaticText33", -1, "5", 202, 49, 100, 20, 0, -1, "Arial 10", 'S', false },
    { "StaticText44", -1, "5", 147, 63, 24, 19, 0, -1, "Arial 9", 'C', false },
    { "LocaliPiuoMeno", -1, "5", 587, 212, 8, 20, 0, -1, "Arial 10", 'S', false },
    // Altri prev.
    { "StaticText50", -1, "6", 42, 59, 100, 20, 0, -1, "Arial 10 grassetto", 'S', false },
    { "AltriCodSede", 1, "6", 135, 114, 53, 22, 0, 15, "Sistema 12", 'D', false },
    { "AltriCCAss", 0, "6", 268, 85, 20, 22, 0, 8, "Sistema 12", 'D', false },
    { "AltriCaus", 2, "6", 364, 144, 20, 22, 0, 26, "Sistema 12", 'D', false },
    { "AltriCredito", 2, "6", 488, 144, 80, 22, 0, 30, "Sistema 12", 'D', false },
    { "TotaleAltri", -1, "6", 580, 171, 80, 22, 0, 5, "Sistema 12", 'D', true },
    { "Separator1", -1, "6", 25, 201, 650, 4, 0, -1, "", 0, false },
    { "AltriCodEnte", -1, "6", 42, 232, 45, 22, 4, 31, "Sistema 12", 'D', false },
    { "AltriCodSede2", 0, "6", 96, 232, 40, 22, 0, 32, "Sistema 12", 'D', false },
    { "AltriDa", 1, "6", 265, 261, 56, 22, 6, 42, "Arial 10", 'S', false },
    { "AltriDebito2", 1, "6", 396, 260, 80, 22, 0, 44, "Sistema 12", 'D', false },
    { "AltriCredito2", 1, "6", 488, 260, 80, 22, 0, 45, "Sistema 12", 'D', false },
    { "StaticText61", -1, "6", 143, 207, 27, 20, 0, -1, "Arial 10", 'S', false },
    { "TotaleAltri2", -1, "6", 580, 288, 80, 22, 0, 54, "Sistema 12", 'D', true },
    { "Altri2PiuoMeno", -1, "6", 572, 290, 8, 20, 0, -1, "Arial 10", 'S', false },
    // Delega
    { "DelegaIrrevocabile", -1, "7", 200, 58, 191, 22, 0, 0, "Sistema 12", 'S', false },
    { "StaticText64", -1, "7", 31, 58, 164, 21, 0, -1, "Arial 12", 'D', false },
    { "DelegaProvincia", -1, "7", 200, 116, 27, 22, 2, 2, "Sistema 12", 'S', false },
    { "abi", -1, "7", 200, 148, 61, 22, 5, 3, "Sistema 12", 'S', false },
    { "conto", -1, "7", 481, 148, 177, 22, 0, 5, "Sistema 12", 'S', false },
    { "cabRisc", -1, "7", 311, 208, 61, 22, 5, 7, "Sistema 12", 'S', false },
    { "DelegaData", -1, "7", 200, 239, 191, 22, 8, 8, "Sistema 12", 'S', false },
    { "iban", -1, "7", 200, 178, 458, 22, 0, 20, "Sistema 12", 'S', false },
    { "StaticText681", -1, "7", 31, 180, 164, 20, 0, -1, "Arial 12", 'D', false },
    { "StaticText71", -1, "7", 396, 59, 262, 20, 0, -1, "Sistema 10", 'S', false },
};

// The controls in the order Tab visits them, from the tab panel on.
QStringList catenaDelFuoco(const FinestraNuovoF24& f)
{
    QStringList nomi;
    QWidget* inizio = f.TabPanel1();
    // The focus chain is a ring through the window's widgets, and it holds those that take no
    // focus as well, labels included. The list is therefore good for comparing positions, not for
    // telling where one press of Tab lands; PercorsiDelTasto does that with real keys.
    QWidget* w = inizio;
    do {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            nomi << w->objectName();
        // Stepping before the test lets the walk leave its starting point; it ends when the ring
        // comes back there. The cap on names ends the loop should the chain never return to the
        // tab panel.
        w = w->nextInFocusChain();
    } while (w && w != inizio && nomi.size() < 1000);
    return nomi;
}

Qt::Alignment orizzontale(char a)
{
    // Any letter other than 'D' and 'C' gives left. The 0 of "not checked" must be filtered out by
    // the caller, or it would be taken as left too.
    return a == 'D' ? Qt::AlignRight : a == 'C' ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

// Takes each row of the sample, brings its page forward and compares place, typing limit,
// alignment, font and focus. Pages count from 1 and tab indexes from 0: a control on page 6
// selects tab 5, while one outside the panel, page 0, gives qMax(0, 1) - 1 = 0 and simply shows
// the first tab.
TEST_F(Prova, GeometriaLunghezzaECaratteriDiUnCampione)
{
    for (const Atteso& a : campione) {
        const QString nome = QString::fromLatin1(a.nome);
        SCOPED_TRACE(FinestraNuovoF24::nomeControllo(nome, a.riga).toStdString());
        QWidget* w = f->controllo(nome, a.riga);
        // Everything below dereferences w, so a name that is not found ends the whole test and the
        // remaining rows go unchecked.
        ASSERT_NE(w, nullptr);
        // Positions are window coordinates, also on a page or in a group box.
        f->TabPanel1()->setCurrentIndex(qMax(paginaDi(*f, w), 1) - 1);
        QApplication::processEvents();
        // mapTo adds the offsets of all parents up to contenuto(). For instance totalecomplessivo
        // is expected at (42, 355) and GroupBox1 at (20, 326), so within the group the field
        // stands at (22, 29).
        EXPECT_EQ(QRect(w->mapTo(f->contenuto(), QPoint(0, 0)), w->size()), QRect(a.x, a.y, a.w, a.h));

        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The form's limit is held apart from the line edit's own maxLength, which Qt sets to
            // 32767 by default; the window has to raise that one for the next check to hold.
            EXPECT_EQ(LimiteDigitazione::massimo(e), a.massimo);
            // No toolkit maximum: the limit never cuts text set by the program.
            EXPECT_EQ(e->maxLength(), std::numeric_limits<int>::max());
            EXPECT_EQ(e->isReadOnly(), a.solaLettura);
        }
        // Rows with a letter here must be line edits or labels: for any other class the second
        // cast gives null and the call on it crashes. Buttons, groups, the separator and the notes
        // keep 0.
        if (a.allineamento) {
            Qt::Alignment al;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                al = e->alignment();
            else
                al = qobject_cast<QLabel*>(w)->alignment();
            // The mask drops the vertical part, such as the AlignVCenter a line edit has by
            // default, which would otherwise make the comparison fail.
            EXPECT_EQ(al & Qt::AlignHorizontal_Mask, orizzontale(a.allineamento));
        }
        const QString carattere = QString::fromLatin1(a.carattere);
        if (!carattere.isEmpty()) {
            // "Arial 10 grassetto" splits into three parts, family, size and bold; "Sistema 12"
            // into two, so not bold, with the family of the application's font. pixelSize() is -1
            // for a font set in points, so the window must set its fonts in pixels.
            const QStringList parti = carattere.split(QLatin1Char(' '));
            const QString famiglia
                = parti[0] == QLatin1String("Arial") ? QStringLiteral("Arial") : QApplication::font().family();
            EXPECT_EQ(w->font().family(), famiglia);
            EXPECT_EQ(w->font().pixelSize(), parti[1].toInt()); // one point, one pixel
            EXPECT_EQ(w->font().bold(), parti.size() > 2);
        }
        if (a.tab < 0) {
            EXPECT_EQ(w->focusPolicy() & Qt::TabFocus, 0);
        }
    }
}

TEST_F(Prova, OrdineDiTastieraDelCampioneComeLeTabelle)
{
    const QStringList catena = catenaDelFuoco(*f);
    // Within one parent, a lower keyboard number comes first in the chain.
    for (const Atteso& a : campione) {
        for (const Atteso& b : campione) {
            // Numbering starts again in each parent, so pairs from different parents say nothing.
            // The strict comparison also skips a row paired with itself. On page 2, for example,
            // ErarioDebito row 1 (13) must come before ErarioAnno row 3 (22).
            if (a.tab < 0 || b.tab < 0 || qstrcmp(a.genitore, b.genitore) != 0 || a.tab >= b.tab)
                continue;
            const QString na = FinestraNuovoF24::nomeControllo(QString::fromLatin1(a.nome), a.riga);
            const QString nb = FinestraNuovoF24::nomeControllo(QString::fromLatin1(b.nome), b.riga);
            EXPECT_LT(catena.indexOf(na), catena.indexOf(nb)) << na.toStdString() << " / " << nb.toStdString();
            // indexOf gives -1 for a name not in the chain, and -1 is less than any position, so
            // the check above would pass for a missing na. A missing nb already fails there.
            EXPECT_GE(catena.indexOf(na), 0) << na.toStdString();
        }
    }
    // The window's own order: the tab panel, then the "Totale" group, then "Controlli".
    EXPECT_EQ(catena.first(), QStringLiteral("TabPanel1"));
    // iban has the highest keyboard number the sample lists for the last tab, so this places the
    // end of the panel's pages before the first group.
    EXPECT_LT(catena.indexOf(QStringLiteral("iban")), catena.indexOf(QStringLiteral("totalecomplessivo")));
    EXPECT_LT(catena.indexOf(QStringLiteral("totalecomplessivo")), catena.indexOf(QStringLiteral("BottoneArchivia")));
}

TEST_F(Prova, LeLineeUnisconoITotaliAlleColonne)
{
    struct Linea {
        const char* nome;
        QPoint da, a;
    };
    const Linea linee[] = {
        { "Line1", { 393, 224 }, { 480, 190 } },
        { "Line2", { 482, 224 }, { 577, 189 } },
        { "Line3", { 448, 207 }, { 512, 193 } },
        { "Line4", { 539, 207 }, { 601, 192 } },
    };
    for (const Linea& l : linee) {
        auto* w = qobject_cast<LineaObliqua*>(f->controllo(QString::fromLatin1(l.nome)));
        ASSERT_NE(w, nullptr) << l.nome;
        // No qMax as in the sample test: the lines all stand on tab pages, so the page is at least
        // 1.
        f->TabPanel1()->setCurrentIndex(paginaDi(*f, w) - 1);
        QApplication::processEvents();
        // The end points are in the line widget's own coordinates and need mapping like any child.
        // Checking both ends fixes the direction as well: each line rises to the right, Line1 from
        // y 224 to 190, and a bounding rectangle alone would be the same for the opposite
        // diagonal.
        EXPECT_EQ(w->mapTo(f->contenuto(), w->inizio()), l.da) << l.nome;
        EXPECT_EQ(w->mapTo(f->contenuto(), w->fine()), l.a) << l.nome;
    }
}

TEST_F(Prova, AccessoriPerNomeERiga)
{
    struct Matrice {
        const char* nome;
        int righe;
    };
    // At least one array from each section, covering every row count in use: 6, 4, 3 and 2. The
    // names ending in 2 are there because a digit in the name must not be mistaken for a row.
    const Matrice matrici[] = { { "ErarioDebito", 6 }, { "InpsDebito", 4 }, { "RegioniCodice", 4 }, { "LocaliNimm", 4 },
        { "AltriDebito", 3 }, { "AltriCodSede", 3 }, { "AltriDebito2", 2 }, { "AltriCodSede2", 2 } };
    for (const Matrice& m : matrici) {
        const QString nome = QString::fromLatin1(m.nome);
        EXPECT_EQ(f->righe(nome), m.righe) << m.nome;
        for (int r = 0; r < m.righe; ++r) {
            QLineEdit* e = f->campo(nome, r);
            ASSERT_NE(e, nullptr) << m.nome << " " << r;
            // The name carries the row after an underscore, as in ErarioDebito_0. Stored values
            // and the arrival names in PercorsiDelTasto use the same form.
            EXPECT_EQ(e->objectName(), nome + QLatin1Char('_') + QString::number(r));
            EXPECT_EQ(e->property("Index").toInt(), r);
            EXPECT_EQ(f->campo(nome, r), e); // the same object every time
        }
        // Rows run from 0 to righe - 1, so the count itself is the first row out of range: null,
        // not the last field.
        EXPECT_EQ(f->campo(nome, m.righe), nullptr);
        EXPECT_EQ(f->campo(nome), nullptr); // an array needs its row
    }
    // `AltriCodSede2` row 0 and `AltriCodSede` row 2 are different fields.
    EXPECT_NE(f->campo(QStringLiteral("AltriCodSede2"), 0), f->campo(QStringLiteral("AltriCodSede"), 2));
    EXPECT_NE(f->campo(QStringLiteral("codfisc")), nullptr);
    // The reverse of the array rule: a field that stands alone is found only without a row, even
    // if the row asked for is 0.
    EXPECT_EQ(f->campo(QStringLiteral("codfisc"), 0), nullptr);
    EXPECT_EQ(f->campo(QStringLiteral("StaticText1")), nullptr); // a label, not a text field
    EXPECT_NE(f->etichetta(QStringLiteral("StaticText1")), nullptr);
    EXPECT_EQ(f->campo(QStringLiteral("nessuno")), nullptr);
}

TEST_F(Prova, PercorsiDelTasto)
{
    struct Percorso {
        const char* partenza;
        int riga;
        std::vector<const char*> arrivi;
    };
    // Chosen where the order is easy to break: ends of rows, ends of sections, groups within a
    // page. After AltriCredito row 2 (30) comes AltriCodEnte (31), not TotaleAltri: that total is
    // drawn just below the rows but has number 5. Read-only totals are stops too, as after
    // InpsCredito row 3.
    const Percorso percorsi[] = {
        { "cabRisc", -1, { "DelegaData", "iban" } },
        { "ErarioCredito", 2, { "ErarioCodiceTributo_3" } },
        { "LocaliCredito", 3, { "LocaliDetrazioneIci" } },
        { "LocaliCredito", 0, { "LocaliCodEnte_1" } },
        { "AltriCredito", 2, { "AltriCodEnte", "AltriCodSede2_0" } },
        { "AltriCredito", 0, { "AltriCodSede_1" } },
        { "AltriCredito2", 0, { "AltriCodSede2_1" } },
        { "InpsCredito", 1, { "InpsCodiceSede_2" } },
        { "InpsCredito", 3, { "TotaleInpsDebito", "TotaleInpsCredito", "TotaleInps" } },
        { "RegioniCredito", 3, { "TotaleRegioniDebito", "TotaleRegioniCredito", "TotaleRegioni" } },
        { "ErarioCredito", 5,
            { "TotaleErarioDebito", "TotaleErarioCredito", "TotaleErario", "ErarioCodiceUfficio",
                "ErarioCodiceAtto" } },
        { "codfisc", -1, { "cognome", "nome", "natogg", "natomm", "natoaaaa", "sesso" } },
        { "ViaeCivico", -1, { "PushButton5", "Annotazioni", "codfiscCoobl", "CodIdentificativo", "IdOperaz" } },
        { "DelegaIrrevocabile", -1, { "DelegaAgenzia", "DelegaProvincia", "abi", "cab", "conto", "abiRisc" } },
    };
    for (const Percorso& p : percorsi) {
        // The focus is placed once per path and each tab() goes on from the last stop, so one
        // wrong stop usually makes the later ones of that path fail as well.
        ASSERT_NE(metti(QString::fromLatin1(p.partenza), p.riga), nullptr) << p.partenza;
        for (const char* atteso : p.arrivi)
            EXPECT_EQ(tab(), QString::fromLatin1(atteso)) << "da " << p.partenza << " " << p.riga;
    }
}

// A plain text edit inserts a tab character on Tab unless told to pass the focus on. The text is
// compared whole, so a stray tab would show, while Return must still start a new line.
TEST_F(Prova, TabNelleAnnotazioniSpostaIlFuocoSenzaScrivere)
{
    metti(QStringLiteral("Annotazioni"));
    QTest::keyClicks(f->Annotazioni(), QStringLiteral("prima"));
    QTest::keyClick(f->Annotazioni(), Qt::Key_Return);
    QTest::keyClicks(f->Annotazioni(), QStringLiteral("seconda"));
    EXPECT_EQ(tab(), QStringLiteral("codfiscCoobl"));
    EXPECT_EQ(f->Annotazioni()->toPlainText(), QStringLiteral("prima\nseconda"));
}
