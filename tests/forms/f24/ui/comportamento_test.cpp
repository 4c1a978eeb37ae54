// What the F24 window does on its own: the typing limits, the handlers
// reached by keys, text changes and buttons, its single instance, and the
// values it gives and takes by control name.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "FinestraF24Prova.h"
#include "app/ui/FinestreModulo.h"

namespace
{

// A window that writes down every handler it reaches.
class FinestraSpia : public FinestraNuovoF24
{
public:
    // One recorded handler call. The fields a handler has no use for keep their defaults, row -1
    // and empty strings, so an expected call needs only the parts that apply to it.
    struct Chiamata {
        // Not explicit, so a test can write an expected call as a braced list such as { name, row
        // } and have it converted.
        Chiamata(QString g, int r = -1, QString t = {}, QString f = {})
            : gestore(std::move(g))
            , riga(r)
            , tasto(std::move(t))
            , fuoco(std::move(f))
        {
        }
        QString gestore;
        int riga;
        QString tasto;
        QString fuoco; // the control with the focus while the handler ran
        // Compares the four fields, so comparing two lists also checks the number of calls, their
        // order and, for keys, where the focus was.
        bool operator==(const Chiamata&) const = default;
    };
    // In order of arrival. The tests clear it just before the step they examine, because it also
    // collects whatever the preparation sets off.
    std::vector<Chiamata> chiamate;
    // The answer given by the key handlers: false lets the key go on to the field, true keeps it
    // back.
    bool consuma = false;

    // The key overrides do not call the base class, so the real lookup behind a key does not run.
    // What the window does next depends only on the value returned here.
    bool codfisc_KeyDown(QLineEdit*, const QString& t) override { return tasto(QStringLiteral("codfisc"), t); }
    bool cognome_KeyDown(QLineEdit*, const QString& t) override { return tasto(QStringLiteral("cognome"), t); }
    bool codfiscCoobl_KeyDown(QLineEdit*, const QString& t) override
    {
        return tasto(QStringLiteral("codfiscCoobl"), t);
    }
    bool DelegaIrrevocabile_KeyDown(QLineEdit*, const QString& t) override
    {
        return tasto(QStringLiteral("DelegaIrrevocabile"), t);
    }
    // These overrides pass on just the row. Key and focus stay empty in the record, and the
    // expected lists count on that.
    void ErarioDebito_TextChange(int i) override { testo(QStringLiteral("ErarioDebito"), i); }
    void ErarioCredito_TextChange(int i) override { testo(QStringLiteral("ErarioCredito"), i); }
    void InpsDebito_TextChange(int i) override { testo(QStringLiteral("InpsDebito"), i); }
    void InpsCredito_TextChange(int i) override { testo(QStringLiteral("InpsCredito"), i); }
    void RegioniDebito_TextChange(int i) override { testo(QStringLiteral("RegioniDebito"), i); }
    void RegioniCredito_TextChange(int i) override { testo(QStringLiteral("RegioniCredito"), i); }
    void LocaliDebito_TextChange(int i) override { testo(QStringLiteral("LocaliDebito"), i); }
    void LocaliCredito_TextChange(int i) override { testo(QStringLiteral("LocaliCredito"), i); }
    void AltriDebito_TextChange(int i) override { testo(QStringLiteral("AltriDebito"), i); }
    void AltriCredito_TextChange(int i) override { testo(QStringLiteral("AltriCredito"), i); }
    void AltriDebito2_TextChange(int i) override { testo(QStringLiteral("AltriDebito2"), i); }
    void AltriCredito2_TextChange(int i) override { testo(QStringLiteral("AltriCredito2"), i); }
    // Recording takes the place of the real action, so a click stores nothing. PushButton3 has no
    // override here, which leaves the close button with its own behaviour.
    void PushButton5_Action() override { azione(QStringLiteral("PushButton5")); }
    void BottoneArchivia_Action() override { azione(QStringLiteral("BottoneArchivia")); }
    void BottoneModifica_Action() override { azione(QStringLiteral("BottoneModifica")); }
    void PushButton4_Action() override { azione(QStringLiteral("PushButton4")); }

private:
    // Reads the focus at the moment of the call, which is how a test can tell a handler that ran
    // before the focus moved from one that ran after. With no focus widget the name is left empty.
    bool tasto(const QString& campo, const QString& t)
    {
        QWidget* w = QApplication::focusWidget();
        chiamate.push_back({ campo + QStringLiteral("_KeyDown"), -1, t, w ? w->objectName() : QString() });
        return consuma;
    }
    void testo(const QString& matrice, int i) { chiamate.push_back({ matrice + QStringLiteral("_TextChange"), i }); }
    void azione(const QString& pulsante) { chiamate.push_back({ pulsante + QStringLiteral("_Action") }); }
};

using ProvaLimiti = FinestraF24Prova<>;
using ProvaGestori = FinestraF24Prova<FinestraSpia>;

} // namespace

// Types the same 40 characters into each field and expects the first ones up to its limit:
// codfisc, limit 16, must end up with "ABCDEFGHIJKLMNOP".
TEST_F(ProvaLimiti, LaLunghezzaMassimaFermaLaDigitazione)
{
    // The row is -1 for a control that stands alone; otherwise it counts from 0.
    struct Caso {
        const char* nome;
        int riga;
        int massimo; // 0: any length
    };
    const Caso casi[] = {
        { "codfisc", -1, 16 },
        { "natogg", -1, 2 },
        { "natoaaaa", -1, 4 },
        { "sesso", -1, 1 },
        { "ProvDomicilio", -1, 2 },
        { "codfiscCoobl", -1, 16 },
        { "CodIdentificativo", -1, 2 },
        { "IdOperaz", -1, 18 },
        { "ErarioAnno", 5, 4 },
        { "ErarioCodiceUfficio", -1, 3 },
        { "ErarioCodiceAtto", -1, 11 },
        { "InpsCausale", 1, 4 },
        { "InpsMatricola", 3, 17 },
        { "InpsDa", 0, 6 },
        { "RegioniCodice", 2, 4 },
        { "LocaliRavv", 1, 1 },
        { "LocaliNimm", 0, 3 },
        { "LocaliCodEnte", 3, 4 },
        { "AltriCodEnte", -1, 4 },
        { "AltriA", 1, 6 },
        { "DelegaProvincia", -1, 2 },
        { "abi", -1, 5 },
        { "cabRisc", -1, 5 },
        { "DelegaData", -1, 8 },
        { "cognome", -1, 0 },
        { "ErarioDebito", 0, 0 },
        { "AltriCCAss", 1, 0 },
        { "AltriCodPos", 0, 0 },
        { "iban", -1, 0 },
        { "conto", -1, 0 },
        { "LocaliDetrazioneIci", -1, 0 },
    };
    // Longer than the highest limit in the table, 18, so each limited field has to cut. No
    // character occurs twice, so a lost or misplaced one shows in the comparison.
    const QString quaranta = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    for (const Caso& c : casi) {
        // The cast gives null when the control is not a line edit; the assertion then ends the
        // test before the pointer is used.
        QLineEdit* e = qobject_cast<QLineEdit*>(metti(QString::fromLatin1(c.nome), c.riga));
        ASSERT_NE(e, nullptr) << c.nome;
        QTest::keyClicks(e, quaranta);
        EXPECT_EQ(e->text(), c.massimo ? quaranta.left(c.massimo) : quaranta) << c.nome << " " << c.riga;
    }
}

// The limit belongs to typing and pasting, not to the text itself. QLineEdit::setMaxLength would
// also cut what setText writes, so a limit built on it would fail here.
TEST_F(ProvaLimiti, IlTestoImpostatoDalProgrammaNonVieneTagliato)
{
    QLineEdit* cf = qobject_cast<QLineEdit*>(metti(QStringLiteral("codfisc")));
    const QString lungo = QStringLiteral("RSSMRA80A01H501UXYZ"); // 19 characters, limit 16
    cf->setText(lungo);
    EXPECT_EQ(cf->text(), lungo);
    // Ten characters in a field whose typing limit is 5: the value is accepted and comes back
    // whole.
    EXPECT_TRUE(f->impostaValore(QStringLiteral("abi"), QStringLiteral("0306912345")));
    EXPECT_EQ(f->valore(QStringLiteral("abi")), QStringLiteral("0306912345"));

    // Still over the limit: one more character is refused, deleting works.
    cf->end(false);
    QTest::keyClick(cf, Qt::Key_A);
    EXPECT_EQ(cf->text(), lungo);
    QTest::keyClick(cf, Qt::Key_Backspace);
    // One deletion takes the text from 19 to 18 characters, still two over the limit, and it has
    // to be allowed all the same.
    EXPECT_EQ(cf->text(), lungo.left(18));
    // Replacing a selection by fewer characters is allowed.
    cf->setSelection(0, 3);
    QTest::keyClick(cf, Qt::Key_X);
    // Of the 18 characters the first 3 are replaced by one: 18 - 3 + 1 = 16, exactly the limit.
    // mid(3, 15) is the part after the selection. Without Shift the key types a small x.
    EXPECT_EQ(cf->text(), QStringLiteral("x") + lungo.mid(3, 15));
}

TEST_F(ProvaLimiti, IncollareTieneSoloQuelloCheCiSta)
{
    QLineEdit* cf = qobject_cast<QLineEdit*>(metti(QStringLiteral("codfisc")));
    QTest::keyClicks(cf, QStringLiteral("RSS"));
    // 18 characters, with 3 already typed and room for 16: the first 13 go in, up to the U, and
    // the last 5 are dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("MRA80A01H501UVWXYZ"));
    QTest::keyClick(cf, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cf->text(), QStringLiteral("RSSMRA80A01H501U"));

    QLineEdit* cognome = qobject_cast<QLineEdit*>(metti(QStringLiteral("cognome")));
    // The clipboard still holds the whole text, and this field has no limit, so nothing is cut.
    QTest::keyClick(cognome, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cognome->text(), QStringLiteral("MRA80A01H501UVWXYZ"));
}

TEST_F(ProvaGestori, NessunGestoreDuranteLaCostruzione)
{
    // Built, shown and activated in SetUp: nothing has reached a handler.
    EXPECT_TRUE(f->chiamate.empty());
    // The handlers of the spy write nothing into the fields, so a text found here would come from
    // the building of the window itself.
    const auto valori = f->valori();
    for (auto it = valori.begin(); it != valori.end(); ++it)
        EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString();
    EXPECT_EQ(f->IdIntestazione, 0);
    EXPECT_EQ(f->IdDelegaInModifica, 0);
}

// Setting the text from the program must reach the handler just as typing does, once and with the
// right row.
TEST_F(ProvaGestori, OgniRigaDegliImportiRaggiungeIlSuoGestore)
{
    const char* importi[]
        = { "ErarioDebito", "ErarioCredito", "InpsDebito", "InpsCredito", "RegioniDebito", "RegioniCredito",
              "LocaliDebito", "LocaliCredito", "AltriDebito", "AltriCredito", "AltriDebito2", "AltriCredito2" };
    int righe = 0;
    for (const char* m : importi) {
        const QString matrice = QString::fromLatin1(m);
        // The row count comes from the window, so a row added to the form is tried without a
        // change here.
        for (int r = 0; r < f->righe(matrice); ++r) {
            f->chiamate.clear();
            f->campo(matrice, r)->setText(QStringLiteral("1,00")); // set by the program
            const std::vector<FinestraSpia::Chiamata> attese = { { matrice + QStringLiteral("_TextChange"), r } };
            EXPECT_EQ(f->chiamate, attese) << m << " " << r;
            ++righe;
        }
    }
    // Keeps the loops from passing for nothing: if righe() gave 0 for a column, its inner loop
    // would check no row and report no failure.
    EXPECT_EQ(righe, 46);

    // Typed: one report per change of the text.
    QLineEdit* riga1 = qobject_cast<QLineEdit*>(metti(QStringLiteral("AltriDebito"), 1));
    // Cleared after the field has been made ready, so only the key press is counted.
    f->chiamate.clear();
    QTest::keyClick(riga1, Qt::Key_5);
    const std::vector<FinestraSpia::Chiamata> attese = { { QStringLiteral("AltriDebito_TextChange"), 1 } };
    EXPECT_EQ(f->chiamate, attese);
}

TEST_F(ProvaGestori, IAltriCampiNonRaggiungonoGestori)
{
    QStringList importi;
    for (const char* m :
        { "ErarioDebito", "ErarioCredito", "InpsDebito", "InpsCredito", "RegioniDebito", "RegioniCredito",
            "LocaliDebito", "LocaliCredito", "AltriDebito", "AltriCredito", "AltriDebito2", "AltriCredito2" })
        importi << QString::fromLatin1(m);
    // A copy taken before the loop, so writing to the fields does not disturb the iteration.
    const auto valori = f->valori();
    for (auto it = valori.begin(); it != valori.end(); ++it) {
        // Row fields are named column_row: "ErarioDebito_3" gives "ErarioDebito", which is in the
        // list and is skipped. A key without an underscore is still tried.
        const QString matrice = it.key().section(QLatin1Char('_'), 0, 0);
        if (importi.contains(matrice) && it.key().contains(QLatin1Char('_')))
            continue;
        f->chiamate.clear();
        // The fields start empty, so "1" is a real change of text and would set off a handler if
        // one were connected.
        f->impostaValore(it.key(), QStringLiteral("1"));
        EXPECT_TRUE(f->chiamate.empty()) << it.key().toStdString();
    }
}

// For Tab in codfisc the record must name codfisc as the focused control, although the focus is on
// cognome once the key has been handled. A handler called too late would record cognome.
TEST_F(ProvaGestori, ITastiArrivanoPrimaCheIlFuocoSiSposti)
{
    // testo is what the handler receives for the key: a tab character for Tab, a carriage return
    // for Return, the letter itself for a letter.
    struct Caso {
        const char* campo;
        Qt::Key tasto;
        const char* testo;
        const char* fuocoDopo; // nullptr: the focus stays
    };
    const Caso casi[] = {
        { "codfisc", Qt::Key_Tab, "\t", "cognome" },
        { "cognome", Qt::Key_Tab, "\t", "nome" },
        { "codfiscCoobl", Qt::Key_Tab, "\t", "CodIdentificativo" },
        { "DelegaIrrevocabile", Qt::Key_Return, "\r", nullptr },
        { "codfisc", Qt::Key_A, "a", nullptr },
    };
    for (const Caso& c : casi) {
        const QString nome = QString::fromLatin1(c.campo);
        metti(nome);
        f->chiamate.clear();
        QTest::keyClick(QApplication::focusWidget(), c.tasto);
        const std::vector<FinestraSpia::Chiamata> attese
            = { { nome + QStringLiteral("_KeyDown"), -1, QString::fromLatin1(c.testo), nome } };
        EXPECT_EQ(f->chiamate, attese) << c.campo;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.fuocoDopo ? QString::fromLatin1(c.fuocoDopo) : nome)
            << c.campo;
    }
    // Return presses no button.
    EXPECT_TRUE(std::none_of(f->chiamate.begin(), f->chiamate.end(),
        [](const auto& x) { return x.gestore.endsWith(QLatin1String("_Action")); }));

    // A handler that consumes the key keeps it from the field.
    metti(QStringLiteral("codfisc"));
    // The same Tab moved the focus to cognome in the first case of the table; with true returned
    // it has to stay where it is.
    f->consuma = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("codfisc"));
}

TEST_F(ProvaGestori, IPulsantiRaggiungonoILoroGestori)
{
    const std::pair<QPushButton*, const char*> pulsanti[] = {
        { f->PushButton5(), "PushButton5_Action" },
        { f->BottoneArchivia(), "BottoneArchivia_Action" },
        { f->BottoneModifica(), "BottoneModifica_Action" },
        { f->PushButton4(), "PushButton4_Action" },
    };
    for (const auto& [p, gestore] : pulsanti) {
        f->chiamate.clear();
        QTest::mouseClick(p, Qt::LeftButton);
        // An assertion, because the next line reads the first element and an empty list would have
        // none.
        ASSERT_EQ(f->chiamate.size(), 1u) << gestore;
        EXPECT_EQ(f->chiamate[0].gestore, QString::fromLatin1(gestore));
    }
    // Comes last, since it closes the window that holds the other buttons.
    QTest::mouseClick(f->PushButton3(), Qt::LeftButton); // "Chiudi"
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ProvaGestori, ValoriPerNomeDiControllo)
{
    // Every text field and the notes area, each with a text of its own, some
    // longer than their limit. The spy's amount handlers leave the totals
    // alone, so every field keeps the text it was given.
    QHash<QString, QString> scritti;
    const auto nomi = f->valori().keys();
    for (const QString& n : nomi)
        scritti.insert(n, n + QStringLiteral(" valore lungo oltre ogni limite"));
    scritti.insert(QStringLiteral("Annotazioni"), QStringLiteral("riga uno\nriga due"));
    f->impostaValori(scritti);
    // Compares names as well as texts, so a field missing from valori(), or one too many, fails
    // too.
    EXPECT_EQ(f->valori(), scritti);
    // 210 in all. The names come from the window, so without this count a field dropped from
    // valori() would go unnoticed.
    EXPECT_EQ(nomi.size(), 48 + 161 + 1);
    EXPECT_EQ(
        f->valore(QStringLiteral("ErarioDebito_3")), QStringLiteral("ErarioDebito_3 valore lungo oltre ogni limite"));
    // A name that valore() knows but valori() leaves out: had it been among the keys, it would now
    // hold the long text written above.
    EXPECT_EQ(f->valore(QStringLiteral("ErarioPiuoMeno")), QStringLiteral("+"));
    // Rows count from 0 and this column has no row 6, so the write is refused with false.
    EXPECT_FALSE(f->impostaValore(QStringLiteral("ErarioDebito_6"), QStringLiteral("x")));

    // The list form of the call. An unknown name in it does no harm to the rest, and a null string
    // empties the field; QString compares null and empty as equal.
    f->impostaValori(std::vector<std::pair<QString, QString>> {
        { QStringLiteral("codfisc"), QString() }, { QStringLiteral("nessuno"), QStringLiteral("x") } });
    EXPECT_EQ(f->valore(QStringLiteral("codfisc")), QString());
}

// The window closes only if both table and id match: the right table with id 8 and the right id
// with another table leave it open.
TEST_F(ProvaLimiti, EliminareLaDelegaMostrataChiudeLaFinestra)
{
    // Set by hand, with no record loaded: the match goes by this number.
    f->IdDelegaInModifica = 7;
    FinestreModulo::chiudiSeMostra(QStringLiteral("deleghef24"), 8);
    FinestreModulo::chiudiSeMostra(QStringLiteral("deleghef23"), 7);
    EXPECT_TRUE(f->isVisible());
    FinestreModulo::chiudiSeMostra(QStringLiteral("deleghef24"), 7);
    EXPECT_FALSE(f->isVisible());
}

// Does not start from a ready window, because the test itself has to see the first one being
// opened.
class ProvaIstanza : public CartellaDatiProva
{
protected:
    void TearDown() override
    {
        // A test stopped by a failed assertion leaves its window open, and as there is a single
        // instance the next test would be handed that one.
        if (FinestraNuovoF24* w = FinestraNuovoF24::aperta())
            w->close();
        // Closing alone leaves the object to be deleted later; this gets it done before the base
        // class tears down.
        eliminaChiuse();
        CartellaDatiProva::TearDown();
    }
};

TEST_F(ProvaIstanza, NuovoDueVolteMostraLaStessaFinestra)
{
    FinestraNuovoF24* prima = FinestraNuovoF24::apriPerNuovo();
    EXPECT_TRUE(prima->isVisible());
    EXPECT_EQ(prima->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_TRUE(prima->BottoneArchivia()->isEnabled());
    EXPECT_FALSE(prima->BottoneModifica()->isEnabled());

    // A loaded form in duplicate mode stays as it is; only the buttons change.
    prima->campo(QStringLiteral("codfisc"))->setText(QStringLiteral("RSSMRA80A01H501U"));
    prima->BottoneArchivia()->setText(QStringLiteral("Duplica"));
    prima->BottoneModifica()->setEnabled(true);
    // Together with the lines above, this imitates a loaded form by hand, each value different
    // from that of a new window, so a reset would show.
    prima->IdDelegaInModifica = 5;
    FinestraNuovoF24* seconda = FinestraNuovoF24::apriPerNuovo();
    EXPECT_EQ(seconda, prima);
    EXPECT_EQ(seconda->valore(QStringLiteral("codfisc")), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(seconda->BottoneArchivia()->text(), QStringLiteral("Duplica"));
    EXPECT_EQ(seconda->IdDelegaInModifica, 5);
    // The one thing the second request changes here: the button enabled above is off again, while
    // the "Duplica" text stays.
    EXPECT_FALSE(seconda->BottoneModifica()->isEnabled());

    // Closed, the next request builds a fresh, empty window.
    QPointer<FinestraNuovoF24> vecchia = prima;
    // A shortcut works only in the active window, so without this wait Ctrl+W could go unheard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(prima));
    QTest::keyClick(prima, Qt::Key_W, Qt::ControlModifier);
    eliminaChiuse();
    EXPECT_TRUE(vecchia.isNull());
    EXPECT_EQ(FinestraNuovoF24::aperta(), nullptr);

    FinestraNuovoF24* nuova = FinestraNuovoF24::apriPerNuovo();
    // Nothing may carry over from the closed window: the tax code, the "Duplica" text and the id 5
    // set above must be gone.
    const auto valori = nuova->valori();
    for (auto it = valori.begin(); it != valori.end(); ++it)
        EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString();
    EXPECT_EQ(nuova->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_TRUE(nuova->BottoneArchivia()->isEnabled());
    EXPECT_FALSE(nuova->BottoneModifica()->isEnabled());
    EXPECT_EQ(nuova->IdDelegaInModifica, 0);
    EXPECT_EQ(nuova->IdIntestazione, 0);
    EXPECT_EQ(nuova->TabPanel1()->currentIndex(), 0);
}
