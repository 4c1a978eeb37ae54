/*
 * Runs the window in which an F24 is typed, loaded, stored, changed and printed. A change in an
 * amount field recomputes its section, which leaves its net in `m_totali`, and then the grand
 * total, which is summed from those nets; values set by the program take the same path. Loading a
 * stored form fills the controls and keeps its id and `m_impronta`, which a later modification
 * hands back to the archive. Printing works on a copy of the values taken when it starts.
 */
#include "forms/f24/ui/FinestraNuovoF24.h"

#include <QPointer>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/DbError.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/TitoloStampa.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "forms/comune/ui/AzioniModulo.h"
#include "forms/f24/ArchivioF24.h"
#include "ui_FinestraNuovoF24.h"

using AzioniModulo::eTab;

FinestraNuovoF24* FinestraNuovoF24::istanza()
{
    return Istanza<FinestraNuovoF24>::ottieni();
}
FinestraNuovoF24* FinestraNuovoF24::aperta()
{
    return Istanza<FinestraNuovoF24>::aperta();
}

FinestraNuovoF24* FinestraNuovoF24::apriPerNuovo()
{
    return AzioniModulo::apriPerNuovo<FinestraNuovoF24>();
}

FinestraNuovoF24* FinestraNuovoF24::apriPerCaricare(qint64 id)
{
    FinestraNuovoF24* w = istanza();
    AzioniModulo::porgi(w);
    // The load reports no result to this method, so the window is returned even when nothing could
    // be read, and it then still shows what it held before.
    w->RecuperoDatiDaDB(QString::number(id));
    return w;
}

FinestraNuovoF24::FinestraNuovoF24()
    : m_ui(std::make_unique<Ui::FinestraNuovoF24>())
{
    // Nothing is connected until every control has its properties, its
    // limit and its place in the registry, so building the window raises no
    // handler.
    BarraMenu1::applica(this);
    m_contenuto = new QWidget(this);
    m_ui->setupUi(m_contenuto);
    // `setupUi` ran on the inner widget, so the title was set there and has to be copied to the
    // window itself.
    setWindowTitle(m_contenuto->windowTitle());
    impostaContenuto(m_contenuto, m_contenuto->width(), m_contenuto->height());
    // The registry must be filled before `collegaGestori`, which finds the fields and the number
    // of rows of each amount array through it.
    m_controlli.registra(m_contenuto);

    collegaGestori();
    // The lambda reads the member each time it is called, so it reports the id current at that
    // moment, and 0 once a modification has cleared it.
    FinestreModulo::registra(this, QStringLiteral("deleghef24"), [this] { return IdDelegaInModifica; });
    // The first keystrokes go to the tax code.
    campo(QStringLiteral("codfisc"))->setFocus();
}

// Defined here, where the generated `Ui` class is complete, because destroying the `unique_ptr`
// needs the full type.
FinestraNuovoF24::~FinestraNuovoF24() = default;

void FinestraNuovoF24::collegaGestori()
{
    // Key handlers see the key through an event filter, before Tab moves
    // the focus or Return reaches the field.
    const std::pair<const char*, GestoreTasto> tasti[] = {
        { "codfisc", &FinestraNuovoF24::codfisc_KeyDown },
        { "cognome", &FinestraNuovoF24::cognome_KeyDown },
        { "DelegaIrrevocabile", &FinestraNuovoF24::DelegaIrrevocabile_KeyDown },
        { "codfiscCoobl", &FinestraNuovoF24::codfiscCoobl_KeyDown },
    };
    // The table pairs a control name with a member function, so a new key handler needs only a new
    // row above.
    for (const auto& [nome, gestore] : tasti)
        m_tasti.aggiungi(this, campo(QString::fromLatin1(nome)), gestore);

    // Every row of an amount column reports each change of its text, typed
    // or set by the program.
    const std::pair<const char*, GestoreTesto> importi[] = {
        { "ErarioDebito", &FinestraNuovoF24::ErarioDebito_TextChange },
        { "ErarioCredito", &FinestraNuovoF24::ErarioCredito_TextChange },
        { "InpsDebito", &FinestraNuovoF24::InpsDebito_TextChange },
        { "InpsCredito", &FinestraNuovoF24::InpsCredito_TextChange },
        { "RegioniDebito", &FinestraNuovoF24::RegioniDebito_TextChange },
        { "RegioniCredito", &FinestraNuovoF24::RegioniCredito_TextChange },
        { "LocaliDebito", &FinestraNuovoF24::LocaliDebito_TextChange },
        { "LocaliCredito", &FinestraNuovoF24::LocaliCredito_TextChange },
        { "AltriDebito", &FinestraNuovoF24::AltriDebito_TextChange },
        { "AltriCredito", &FinestraNuovoF24::AltriCredito_TextChange },
        { "AltriDebito2", &FinestraNuovoF24::AltriDebito2_TextChange },
        { "AltriCredito2", &FinestraNuovoF24::AltriCredito2_TextChange },
    };
    for (const auto& [nome, gestore] : importi) {
        const QString matrice = QString::fromLatin1(nome);
        for (int r = 0; r < righe(matrice); ++r) {
            // The lambda needs its own copy of the pointer: `gestore` refers into the local table,
            // which is gone when this method returns, and C++17 does not let a lambda capture a
            // structured binding.
            const GestoreTesto g = gestore;
            // The row is captured by value, so each field reports its own number. With `this` as
            // context, Qt drops the connection when the window is destroyed.
            connect(campo(matrice, r), &QLineEdit::textChanged, this, [this, g, r] { (this->*g)(r); });
        }
    }

    connect(PushButton5(), &QPushButton::clicked, this, &FinestraNuovoF24::PushButton5_Action);
    connect(BottoneArchivia(), &QPushButton::clicked, this, &FinestraNuovoF24::BottoneArchivia_Action);
    connect(BottoneModifica(), &QPushButton::clicked, this, &FinestraNuovoF24::BottoneModifica_Action);
    connect(PushButton3(), &QPushButton::clicked, this, &FinestraNuovoF24::PushButton3_Action);
    connect(PushButton4(), &QPushButton::clicked, this, &FinestraNuovoF24::PushButton4_Action);
}

bool FinestraNuovoF24::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Returning true stops the event here, so neither the base class nor the field sees it.
    if (m_tasti.filtra(this, oggetto, evento))
        return true;
    return FinestraChiusura::eventFilter(oggetto, evento);
}

// ---- Controls

QString FinestraNuovoF24::nomeControllo(const QString& nome, int riga)
{
    return CampiF24::nomeControllo(nome, riga);
}

QWidget* FinestraNuovoF24::controllo(const QString& nome, int riga) const
{
    return m_controlli.controllo(nome, riga);
}

QLineEdit* FinestraNuovoF24::campo(const QString& nome, int riga) const
{
    return m_controlli.campo(nome, riga);
}

QLabel* FinestraNuovoF24::etichetta(const QString& nome) const
{
    return m_controlli.etichetta(nome);
}

QPushButton* FinestraNuovoF24::pulsante(const QString& nome) const
{
    return m_controlli.pulsante(nome);
}

int FinestraNuovoF24::righe(const QString& matrice) const
{
    return m_controlli.righe(matrice);
}
QStringList FinestraNuovoF24::matrici() const
{
    return m_controlli.matrici();
}

QTabWidget* FinestraNuovoF24::TabPanel1() const
{
    return m_ui->TabPanel1;
}
QPlainTextEdit* FinestraNuovoF24::Annotazioni() const
{
    return m_ui->Annotazioni;
}
QLineEdit* FinestraNuovoF24::totalecomplessivo() const
{
    return m_ui->totalecomplessivo;
}
QPushButton* FinestraNuovoF24::BottoneArchivia() const
{
    return m_ui->BottoneArchivia;
}
QPushButton* FinestraNuovoF24::BottoneModifica() const
{
    return m_ui->BottoneModifica;
}
QPushButton* FinestraNuovoF24::PushButton3() const
{
    return m_ui->PushButton3;
}
QPushButton* FinestraNuovoF24::PushButton4() const
{
    return m_ui->PushButton4;
}
QPushButton* FinestraNuovoF24::PushButton5() const
{
    return m_ui->PushButton5;
}

QAction* FinestraNuovoF24::voceMenu(const QString& nome) const
{
    return BarraMenu1::voce(menuBar(), nome);
}

// ---- Values

QHash<QString, QString> FinestraNuovoF24::valori() const
{
    return m_controlli.valori();
}

QString FinestraNuovoF24::valore(const QString& nomeControllo) const
{
    return m_controlli.valore(nomeControllo);
}

bool FinestraNuovoF24::impostaValore(const QString& nomeControllo, const QString& testo)
{
    // Setting an amount field to a different text emits `textChanged`, so this call can run the
    // section's totals and the grand total before it returns. False means the registry did not set
    // the value.
    if (!m_controlli.impostaValore(nomeControllo, testo))
        return false;
    // A text longer than its field shows its start.
    if (auto* e = qobject_cast<QLineEdit*>(m_controlli.controllo(nomeControllo)))
        e->setCursorPosition(0);
    return true;
}

void FinestraNuovoF24::impostaValori(const std::vector<std::pair<QString, QString>>& valori)
{
    // Applies the pairs in the order given. The result of each call is ignored, so a name the
    // registry refuses is skipped and the rest are still set.
    for (const auto& [nome, testo] : valori)
        impostaValore(nome, testo);
}

void FinestraNuovoF24::impostaValori(const QHash<QString, QString>& valori)
{
    // A hash has no defined order. The totals still come out right, because each recompute reads
    // all the rows of its section again and the last one sees the final texts.
    for (auto it = valori.constBegin(); it != valori.constEnd(); ++it)
        impostaValore(it.key(), it.value());
}

// ---- Event handlers

void FinestraNuovoF24::avvisa(const QString& testo)
{
    AzioniModulo::avvisa(this, testo);
}

void FinestraNuovoF24::mostraContribuente(const ValoriF24& campi)
{
    // A key missing from `campi` gives an empty text, so passing an empty set clears the whole
    // block instead of leaving old values in it.
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        impostaValore(c.controllo, campi.value(c.controllo));
}

void FinestraNuovoF24::cercaContribuente(bool perCognome)
{
    // Tab in the co-obligor's field repeats the holder's tax-code lookup.
    const QString testo = valore(perCognome ? QStringLiteral("cognome") : QStringLiteral("codfisc"));
    const auto imposta = [this](const QString& controllo, const QString& t) { impostaValore(controllo, t); };
    // The id changes only when the lookup returns one; otherwise the window keeps the taxpayer id
    // it already had.
    if (const std::optional<qint64> id = AzioniModulo::compilaContribuenteF24(this, testo, perCognome, imposta))
        IdIntestazione = *id;
}

bool FinestraNuovoF24::codfisc_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cercaContribuente(false);
    // False is returned after a lookup too, so the handler does not claim the key and Tab can
    // still move the focus.
    return false;
}

bool FinestraNuovoF24::cognome_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cercaContribuente(true);
    return false;
}

bool FinestraNuovoF24::codfiscCoobl_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cercaContribuente(false);
    return false;
}

bool FinestraNuovoF24::DelegaIrrevocabile_KeyDown(QLineEdit* campo, const QString& tasto)
{
    // Only Return starts the bank lookup; any other key goes by untouched.
    if (!AzioniModulo::eInvio(tasto))
        return false;
    AzioniModulo::compilaBancaF24(
        this, campo, [this](const QString& controllo, const QString& t) { impostaValore(controllo, t); });
    return false;
}

// The row number is not needed, since the whole section is summed again. In this handler and the
// eleven like it the section comes first: the grand total reads the net which that step stores,
// and in the reverse order it would lag one change behind.
void FinestraNuovoF24::ErarioDebito_TextChange(int)
{
    AggiornaCalcoliErario();
    AggiornaTotale();
}

void FinestraNuovoF24::ErarioCredito_TextChange(int)
{
    AggiornaCalcoliErario();
    AggiornaTotale();
}

void FinestraNuovoF24::InpsDebito_TextChange(int)
{
    AggiornaCalcoliINPS();
    AggiornaTotale();
}

void FinestraNuovoF24::InpsCredito_TextChange(int)
{
    AggiornaCalcoliINPS();
    AggiornaTotale();
}

void FinestraNuovoF24::RegioniDebito_TextChange(int)
{
    AggiornaCalcoliRegioni();
    AggiornaTotale();
}

void FinestraNuovoF24::RegioniCredito_TextChange(int)
{
    AggiornaCalcoliRegioni();
    AggiornaTotale();
}

void FinestraNuovoF24::LocaliDebito_TextChange(int)
{
    AggiornaCalcoliLocali();
    AggiornaTotale();
}

void FinestraNuovoF24::LocaliCredito_TextChange(int)
{
    AggiornaCalcoliLocali();
    AggiornaTotale();
}

void FinestraNuovoF24::AltriDebito_TextChange(int)
{
    AggiornaCalcoliAltri();
    AggiornaTotale();
}

void FinestraNuovoF24::AltriCredito_TextChange(int)
{
    AggiornaCalcoliAltri();
    AggiornaTotale();
}

// The arrays ending in 2 form a section of their own, with two rows and a separate net, so a
// change here leaves the three-row `Altri` totals alone.
void FinestraNuovoF24::AltriDebito2_TextChange(int)
{
    AggiornaCalcoliAltri2();
    AggiornaTotale();
}

void FinestraNuovoF24::AltriCredito2_TextChange(int)
{
    AggiornaCalcoliAltri2();
    AggiornaTotale();
}

void FinestraNuovoF24::PushButton5_Action()
{
    AzioniModulo::mostraAiutoPiva();
}

void FinestraNuovoF24::BottoneArchivia_Action()
{
    // `copia` chooses between storing a duplicate and storing a new form. `valori()` is called
    // inside the lambda, so the texts are those on screen when the storing really runs.
    AzioniModulo::archivia(this,
        [this](bool copia) { return copia ? ArchivioF24::duplica(valori()) : ArchivioF24::archivia(valori()); });
}

void FinestraNuovoF24::BottoneModifica_Action()
{
    // Zero means that no stored form is being edited, so there is no record to update.
    if (IdDelegaInModifica <= 0)
        return;
    // `m_impronta` comes from the load of this same form and goes along with the new values; the
    // outcome `CambiataAltrove` has a message of its own.
    const bool fatta = AzioniModulo::modifica(
        this, [this] { return ArchivioF24::modifica(IdDelegaInModifica, valori(), m_impronta); },
        ArchivioF24::Esito::CambiataAltrove, appoggioSQLite::testoCambiataAltrove());
    // After a failure the window stays open with its ids and texts, so the user loses nothing and
    // can try again.
    if (!fatta)
        return;
    // The ids are cleared before closing, so that from here on the window no longer reports the
    // form as being edited.
    IdIntestazione = 0;
    IdDelegaInModifica = 0;
    close();
}

void FinestraNuovoF24::PushButton3_Action()
{
    close();
}

void FinestraNuovoF24::PushButton4_Action()
{
    StampaModulo(false);
}

// ---- Methods

void FinestraNuovoF24::mostraSezione(int sezione, qint64& netto)
{
    // `sezione` must be one of the six enum values, 0 to 5, because it indexes the section table
    // and the kept nets without a range check.
    const auto s = TotaliF24::Sezione(sezione);
    // Reads the texts straight from the controls. With one debit of 10000 cents and one credit of
    // 15000, the net is -5000 and the sign label becomes "-".
    const TotaliF24::EsitoSezione e = m_totali.ricalcola(s, [this](const QString& n) { return valore(n); });
    const TotaliF24::Controlli& c = TotaliF24::controlli(s);
    // The total fields are not among the arrays connected in `collegaGestori`, so writing them
    // does not start another recompute.
    impostaValore(c.totaleDebito, e.totaleDebito);
    impostaValore(c.totaleCredito, e.totaleCredito);
    impostaValore(c.totale, e.totale);
    // This gives the caller's member a copy of the net in cents; the grand total uses the one
    // inside `m_totali`.
    netto = e.netto;
    impostaValore(c.segno, e.segno);

    // An amount that does not parse counts 0 and shows its text in red until
    // it does.
    for (const QString& matrice : { c.debito, c.credito })
        for (int r = 0; r < c.righe; ++r)
            AzioniModulo::segnaImporto(campo(matrice, r), e.nonValidi.contains(nomeControllo(matrice, r)));
}

void FinestraNuovoF24::AggiornaCalcoliErario()
{
    mostraSezione(TotaliF24::Erario, TotaleErarioCalc);
}
void FinestraNuovoF24::AggiornaCalcoliINPS()
{
    mostraSezione(TotaliF24::Inps, TotaleInpsCalc);
}
void FinestraNuovoF24::AggiornaCalcoliRegioni()
{
    mostraSezione(TotaliF24::Regioni, TotaleRegioniCalc);
}
void FinestraNuovoF24::AggiornaCalcoliLocali()
{
    mostraSezione(TotaliF24::Locali, TotaleLocaliCalc);
}
void FinestraNuovoF24::AggiornaCalcoliAltri()
{
    mostraSezione(TotaliF24::Altri, TotaleAltriCalc);
}
void FinestraNuovoF24::AggiornaCalcoliAltri2()
{
    mostraSezione(TotaliF24::Altri2, TotaleAltri2Calc);
}

void FinestraNuovoF24::AggiornaTotale()
{
    // Only sums the nets already kept and reads no amount field, so the section that changed must
    // have been recomputed first.
    totalecomplessivo()->setText(m_totali.totaleComplessivo());
}

void FinestraNuovoF24::RecuperoDatiDaDB(const QString& id)
{
    // Until both this check and the read below succeed, no control or id is touched, so a failed
    // load leaves the previous form whole.
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    const std::optional<ArchivioF24::DelegaCaricata> d
        = AzioniModulo::leggiDelega(this, id, [](qint64 n) { return ArchivioF24::carica(n); });
    if (!d)
        return;

    // Replaces the previous taxpayer id even when the new one is 0, so that the id of the form
    // shown before cannot remain.
    IdIntestazione = d->riga.idIntestazione();
    // With a stored form in the window, modifying becomes possible and the archive button offers a
    // duplicate instead.
    BottoneModifica()->setEnabled(true);
    BottoneArchivia()->setText(QStringLiteral("Duplica"));
    // A form whose taxpayer is gone shows an empty taxpayer block, never the
    // one of the form shown before.
    mostraContribuente(d->contribuente);
    // Each amount set runs its section's totals and the grand total again.
    impostaValori(d->riga.valoriDaCaricare());
    // The id and `m_impronta` must come from the same load, because `BottoneModifica_Action`
    // passes them to the archive together. They are set after the values, so handlers that run
    // during the filling still see the earlier id.
    IdDelegaInModifica = d->riga.id();
    m_impronta = d->impronta;
    // Said once the form is in place; a form without a taxpayer loads silently.
    if (IdIntestazione != 0 && !d->contribuenteTrovato)
        AzioniModulo::avvisa(this, TestiModulo::contribuenteMancante());
}

StampaF24::Valori FinestraNuovoF24::valoriStampa() const
{
    StampaF24::Valori v;
    // The texts are read by control name but stored under the column name, which is the key the
    // print layout looks up.
    for (const CampiF24::Campo& c : CampiF24::campiDelega())
        v.insert(c.colonna, valore(c.controllo));
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, valore(c.controllo));
    return v;
}

void FinestraNuovoF24::StampaModulo(bool batch)
{
    // Both lambdas below hold their own copy of these values, so what is typed later does not
    // reach the page, and the check and the drawing see the same texts.
    const StampaF24::Valori v = valoriStampa();
    // An amount that does not parse refuses the print before any job opens.
    const auto prepara = [v] {
        const QString errato = StampaF24::importoNonValido(v);
        // An empty text means that printing may go on. The page images are checked only when the
        // amounts are valid, so a wrong amount is the first thing reported.
        return errato.isEmpty() ? StampaF24::verificaImmagini() : errato;
    };
    // The title is built from the same copy of the values, so it matches the form that is drawn.
    LavoroStampa::esegui({ prepara, [v](Disegno& d) { StampaF24::disegna(v, d); },
                             TitoloStampa::titolo(QStringLiteral("deleghef24"), v) },
        { batch, QString(), this });
}
