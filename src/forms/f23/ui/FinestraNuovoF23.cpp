/*
 * Runs the F23 window: it connects the controls found by name, looks up holders and banks, keeps
 * the total current, and stores, reloads and prints the form. Key presses arrive through
 * eventFilter and button clicks through signals; both end in handler methods that leave shared
 * steps to AzioniModulo and the data to ArchivioF23. Texts move in and out through impostaValore
 * and valore, guided by the CampiF23 tables. IdDelegaInModifica and m_caricata tell which stored
 * form is being edited, and m_caricamento holds back the automatic words while one loads.
 */
#include "forms/f23/ui/FinestraNuovoF23.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/appoggioSQLite.h"
#include "app/stampa/TitoloStampa.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "forms/comune/ui/AzioniModulo.h"
#include "forms/f23/CampiF23.h"
#include "forms/f23/TotaliF23.h"
#include "ui_FinestraNuovoF23.h"

using AzioniModulo::eTab;

FinestraNuovoF23* FinestraNuovoF23::istanza()
{
    return Istanza<FinestraNuovoF23>::ottieni();
}
FinestraNuovoF23* FinestraNuovoF23::aperta()
{
    return Istanza<FinestraNuovoF23>::aperta();
}

FinestraNuovoF23* FinestraNuovoF23::apriPerNuovo()
{
    return AzioniModulo::apriPerNuovo<FinestraNuovoF23>();
}

void FinestraNuovoF23::apriDelega(qint64 id)
{
    // Checked before istanza can build anything, so a failed check opens no new window.
    // RecuperoDatiDaDB relies on this check and does not repeat it.
    if (!appoggioSQLite::verificaArchivio(aperta()))
        return;
    FinestraNuovoF23* w = istanza();
    AzioniModulo::porgi(w);
    w->RecuperoDatiDaDB(QString::number(id));
}

FinestraNuovoF23::FinestraNuovoF23()
    : m_ui(std::make_unique<Ui::FinestraNuovoF23>())
{
    // Nothing is connected until every control has its properties and its
    // limit, so building the window raises no handler.
    BarraMenu1::applica(this);
    m_contenuto = new QWidget(this);
    m_ui->setupUi(m_contenuto);
    setWindowTitle(m_contenuto->windowTitle());
    impostaContenuto(m_contenuto, m_contenuto->width(), m_contenuto->height());

    // Must come before collegaGestori, which finds its fields and buttons by name through
    // m_controlli.
    m_controlli.registra(m_contenuto);
    collegaGestori();
    // The lambda reads the id each time it is called, so it reports the form loaded at that moment
    // and not the 0 of a new window.
    FinestreModulo::registra(this, QStringLiteral("deleghef23"), [this] { return IdDelegaInModifica; });
    // The first keystrokes go to the first holder's tax code.
    campo(QStringLiteral("codfisc"))->setFocus();
}

// Defaulted here, where the included ui header has made Ui::FinestraNuovoF23 a complete type; the
// class header only declares it, and unique_ptr needs the full type to delete it.
FinestraNuovoF23::~FinestraNuovoF23() = default;

void FinestraNuovoF23::collegaGestori()
{
    // Key handlers see the key through an event filter, before Tab moves the
    // focus or Return reaches the field.
    const std::pair<const char*, GestoreTasto> tasti[] = {
        { "codfisc", &FinestraNuovoF23::codfisc_KeyDown },
        { "cognome", &FinestraNuovoF23::cognome_KeyDown },
        { "DelegaIrrevocabile", &FinestraNuovoF23::DelegaIrrevocabile_KeyDown },
        { "EstremiCodiceUfficio", &FinestraNuovoF23::Estremi_KeyDown },
        { "EstremiSubCodice", &FinestraNuovoF23::Estremi_KeyDown },
        { "EstremiCodiceTerritoriale", &FinestraNuovoF23::Estremi_KeyDown },
        { "EstremiContenzioso", &FinestraNuovoF23::Estremi_KeyDown },
        { "EstremiCausale", &FinestraNuovoF23::Estremi_KeyDown },
        { "codfisc2", &FinestraNuovoF23::codfisc2_KeyDown },
        { "cognome2", &FinestraNuovoF23::cognome2_KeyDown },
    };
    for (const auto& [nome, gestore] : tasti)
        m_tasti.aggiungi(this, campo(QString::fromLatin1(nome)), gestore);
    // Every amount row reports each change of its text, typed or set.
    for (int r = 0; r < CampiF23::Righe; ++r)
        connect(campo(CampiF23::importi(), r), &QLineEdit::textChanged, this, [this, r] { ErarioDebito_TextChange(r); });

    connect(pulsante(QStringLiteral("PushButton5")), &QPushButton::clicked, this,
        &FinestraNuovoF23::PushButton5_Action);
    connect(pulsante(QStringLiteral("PushButton6")), &QPushButton::clicked, this,
        &FinestraNuovoF23::PushButton5_Action);
    connect(BevelButton1(), &QPushButton::clicked, this, &FinestraNuovoF23::BevelButton1_Action);
    connect(BottoneArchivia(), &QPushButton::clicked, this, &FinestraNuovoF23::BottoneArchivia_Action);
    connect(BottoneModifica(), &QPushButton::clicked, this, &FinestraNuovoF23::BottoneModifica_Action);
    connect(PushButton3(), &QPushButton::clicked, this, &FinestraNuovoF23::PushButton3_Action);
    connect(PushButton4(), &QPushButton::clicked, this, &FinestraNuovoF23::PushButton4_Action);
}

bool FinestraNuovoF23::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (m_tasti.filtra(this, oggetto, evento))
        return true;
    return FinestraChiusura::eventFilter(oggetto, evento);
}

// ---- Controls

QWidget* FinestraNuovoF23::controllo(const QString& nome, int riga) const
{
    return m_controlli.controllo(nome, riga);
}

QLineEdit* FinestraNuovoF23::campo(const QString& nome, int riga) const
{
    return m_controlli.campo(nome, riga);
}

QPushButton* FinestraNuovoF23::pulsante(const QString& nome) const
{
    return m_controlli.pulsante(nome);
}

QTabWidget* FinestraNuovoF23::TabPanel1() const
{
    return m_ui->TabPanel1;
}
QPlainTextEdit* FinestraNuovoF23::Annotazioni() const
{
    return m_ui->Annotazioni;
}
QPushButton* FinestraNuovoF23::BottoneArchivia() const
{
    return m_ui->BottoneArchivia;
}
QPushButton* FinestraNuovoF23::BottoneModifica() const
{
    return m_ui->BottoneModifica;
}
QPushButton* FinestraNuovoF23::PushButton3() const
{
    return m_ui->PushButton3;
}
QPushButton* FinestraNuovoF23::PushButton4() const
{
    return m_ui->PushButton4;
}
QPushButton* FinestraNuovoF23::BevelButton1() const
{
    return m_ui->BevelButton1;
}

QAction* FinestraNuovoF23::voceMenu(const QString& nome) const
{
    return BarraMenu1::voce(menuBar(), nome);
}

// ---- Values

QHash<QString, QString> FinestraNuovoF23::valori() const
{
    return m_controlli.valori();
}

QString FinestraNuovoF23::valore(const QString& nomeControllo) const
{
    return m_controlli.valore(nomeControllo);
}

bool FinestraNuovoF23::impostaValore(const QString& nomeControllo, const QString& testo)
{
    return m_controlli.impostaValore(nomeControllo, testo);
}

// ---- Event handlers

bool FinestraNuovoF23::avvisa(const QString& testo)
{
    return AzioniModulo::avvisa(this, testo);
}

void FinestraNuovoF23::mostra(const ValoriF24& campi)
{
    for (auto it = campi.constBegin(); it != campi.constEnd(); ++it)
        impostaValore(it.key(), it.value());
}

// Looks up a holder by surname or tax code and fills that holder's block. The control to read is
// composed from the two arguments: holder 2 by surname reads cognome2.
void FinestraNuovoF23::cerca(int titolare, bool perCognome)
{
    const QString nome = QString::fromLatin1(perCognome ? "cognome" : "codfisc")
        + (titolare == 2 ? QStringLiteral("2") : QString());
    const QString testo = valore(nome);
    const std::optional<ArchivioF23::Contribuente> trovato = AzioniModulo::cercaContribuente(this, testo, [&] {
        return perCognome ? ArchivioF23::cercaPerCognome(testo, titolare)
                          : ArchivioF23::cercaPerCodiceFiscale(testo, titolare);
    });
    // With no result, the holder's fields and id both stay as they were.
    if (!trovato)
        return;
    // Fill in the order of the block, then the id.
    for (const CampiF23::Campo& c : CampiF23::campiIntestazione(titolare))
        impostaValore(c.controllo, trovato->campi.value(c.controllo));
    (titolare == 2 ? IdIntestazione2 : IdIntestazione) = trovato->id;
}

// Returns false even after a lookup, so Tab still moves the focus. The three holder handlers that
// follow work the same way, each with its own holder and search key.
bool FinestraNuovoF23::codfisc_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cerca(1, false);
    return false;
}

bool FinestraNuovoF23::cognome_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cerca(1, true);
    return false;
}

bool FinestraNuovoF23::codfisc2_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cerca(2, false);
    return false;
}

bool FinestraNuovoF23::cognome2_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cerca(2, true);
    return false;
}

bool FinestraNuovoF23::Estremi_KeyDown(QLineEdit*, const QString& tasto)
{
    // Tab in a deed code refreshes holder 1 from its tax code.
    if (eTab(tasto))
        cerca(1, false);
    return false;
}

// Return opens the bank choice; other keys pass untouched. Without a choice no field is written;
// with one, the eight bank fields are overwritten in table order.
bool FinestraNuovoF23::DelegaIrrevocabile_KeyDown(QLineEdit* c, const QString& tasto)
{
    if (!AzioniModulo::eInvio(tasto))
        return false;
    if (const std::optional<ValoriF24> banca = AzioniModulo::scegliBanca(this, c, ArchivioF23::leggiBanca))
        for (const CampiF23::Campo& b : CampiF23::campiBanca())
            impostaValore(b.controllo, banca->value(b.controllo));
    return false;
}

// The row number is not needed, because the total is summed again from all rows.
void FinestraNuovoF23::ErarioDebito_TextChange(int)
{
    AggiornaCalcoliErario();
}

void FinestraNuovoF23::PushButton5_Action()
{
    AzioniModulo::mostraAiutoPiva();
}

// Replaces whatever the words field holds. From then on the words match the shown total, so
// AggiornaCalcoliErario keeps them in step with it until someone types over them.
void FinestraNuovoF23::BevelButton1_Action()
{
    impostaValore(CampiF23::lettere(), TotaliF23::lettere(valore(CampiF23::totale())));
}

void FinestraNuovoF23::BottoneArchivia_Action()
{
    // A copy is stored as a new form too.
    AzioniModulo::archivia(this, [this](bool) { return ArchivioF23::archivia(valori()); });
}

void FinestraNuovoF23::BottoneModifica_Action()
{
    // With no stored form in the window there is no row to update, so the window closes without
    // saving.
    if (IdDelegaInModifica <= 0) {
        IdIntestazione = 0;
        IdDelegaInModifica = 0;
        close();
        return;
    }
    // ArchivioF23::modifica gets the row as it was loaded next to the new values. If the id no
    // longer belongs to the loaded row, a blank row carrying just that id is passed, so one form's
    // texts are not taken for another's.
    ArchivioF23::Riga caricata = m_caricata;
    if (caricata.id != IdDelegaInModifica) {
        caricata = {};
        caricata.id = IdDelegaInModifica;
    }
    const bool fatta = AzioniModulo::modifica(
        this, [&] { return ArchivioF23::modifica(caricata, valori()); }, ArchivioF23::Esito::Cambiata,
        ArchivioF23::messaggioCambiata());
    if (!fatta)
        return;
    IdIntestazione = 0;
    IdDelegaInModifica = 0;
    close();
}

void FinestraNuovoF23::PushButton3_Action()
{
    close();
}

void FinestraNuovoF23::PushButton4_Action()
{
    StampaModulo(false);
}

// ---- Methods

void FinestraNuovoF23::AggiornaCalcoliErario()
{
    // Recomputes the total from the texts on screen, then the words, then the red marks. It runs
    // at each change of an amount, also while a form is loading.
    QStringList importi;
    for (int r = 0; r < CampiF23::Righe; ++r)
        importi << campo(CampiF23::importi(), r)->text();
    const TotaliF23::Esito e = TotaliF23::totale(importi);
    // The old total must be read before the new one is written, since the words are compared with
    // it. If the total goes from 10,00 to 12,50, words spelling 10,00 are rewritten and end in
    // /50, while a typed text stays.
    const QString prima = valore(CampiF23::totale());
    impostaValore(CampiF23::totale(), e.totale);
    // Words written by "Auto" follow the total; typed or loaded words stay.
    if (!m_caricamento) {
        const QString ora = valore(CampiF23::lettere());
        const QString dopo = TotaliF23::lettereAggiornate(ora, prima, e.totale);
        if (dopo != ora)
            impostaValore(CampiF23::lettere(), dopo);
    }

    // An amount that does not parse counts 0 and shows its text in red.
    for (int r = 0; r < CampiF23::Righe; ++r)
        AzioniModulo::segnaImporto(campo(CampiF23::importi(), r), e.nonValidi.contains(r));
}

// The order matters: the row is read first, so a failed read leaves the window untouched. Holders
// and texts follow, and the loaded row and its id are recorded last, as a pair that
// BottoneModifica_Action compares.
void FinestraNuovoF23::RecuperoDatiDaDB(const QString& id)
{
    // The callers have checked the data file.
    const std::optional<ArchivioF23::DelegaCaricata> d
        = AzioniModulo::leggiDelega(this, id, [](qint64 n) { return ArchivioF23::carica(n); });
    if (!d)
        return;
    BottoneModifica()->setEnabled(true);
    BottoneArchivia()->setText(QStringLiteral("Duplica"));
    IdIntestazione = d->riga.idIntestazione;
    IdIntestazione2 = d->riga.idIntestazione2;
    // A holder whose row is gone shows empty fields, never the previous one.
    mostra(d->titolare1);
    mostra(d->titolare2);
    // Each amount set recomputes the total; the stored total is not read,
    // and the stored words are put back as they are.
    m_caricamento = true;
    // The amounts trigger ErarioDebito_TextChange one by one: with 10,00 in row 0 and 2,50 in row
    // 1 of an empty window, the total passes through 10,00 and ends at 12,50.
    for (const CampiF23::Campo& c : CampiF23::campiDelega())
        if (c.controllo != CampiF23::totale())
            impostaValore(c.controllo, d->riga.testi.value(c.colonna));
    m_caricamento = false;
    m_caricata = d->riga;
    IdDelegaInModifica = d->riga.id;
    // Said once the form is in place; a holder link of 0 loads silently.
    if (d->titolareMancante)
        avvisa(TestiModulo::contribuenteMancante());
}

// Translates control names into the keys StampaF23 reads. Both holders share the same column
// names, so chiaveTitolare adds the 2 that keeps the second from overwriting the first.
StampaF23::Valori FinestraNuovoF23::valoriStampa() const
{
    StampaF23::Valori v;
    for (const CampiF23::Campo& c : CampiF23::campiDelega())
        v.insert(c.colonna, valore(c.controllo));
    for (int q = 1; q <= 2; ++q)
        for (const CampiF23::Campo& c : CampiF23::campiIntestazione(q))
            v.insert(StampaF23::chiaveTitolare(c.colonna, q), valore(c.controllo));
    return v;
}

void FinestraNuovoF23::StampaModulo(bool batch)
{
    // One snapshot serves the title, the amount check and the drawing, and the last lambda holds
    // its own copy, so later edits in the window do not reach the print. The amount check is
    // worked out before stampa is entered; the image check is passed as a function and runs when
    // called.
    const StampaF23::Valori v = valoriStampa();
    AzioniModulo::stampa(this, batch, TitoloStampa::titolo(QStringLiteral("deleghef23"), v), StampaF23::importoNonValido(v), [] { return StampaF23::verificaImmagini(); },
        [v](Disegno& d) { StampaF23::disegna(v, d); });
}
