#include "forms/f24/ui/FinestraNuovoF24.h"

#include <QPointer>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

#include "app/DbError.h"
#include "app/GlobaliBanca.h"
#include "app/EstensioniUtili.h"
#include "app/Interazione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "forms/comune/ui/TastoCampo.h"
#include "forms/f24/ArchivioF24.h"
#include "forms/f24/ui/LimiteDigitazione.h"
#include "registers/ui/AiutoPiva.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "ui_FinestraNuovoF24.h"

namespace
{
// Set on an amount field while its text does not parse (shown in red).
const char* const ProprietaNonValido = "importoNonValido";
} // namespace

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
    FinestraNuovoF24* w = istanza();
    w->show();
    w->raise();
    w->activateWindow();
    w->BottoneModifica()->setEnabled(false);
    w->BottoneArchivia()->setEnabled(true);
    return w;
}

FinestraNuovoF24* FinestraNuovoF24::apriPerCaricare(qint64 id)
{
    FinestraNuovoF24* w = istanza();
    w->show();
    w->raise();
    w->activateWindow();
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
    setWindowTitle(m_contenuto->windowTitle());
    impostaContenuto(m_contenuto, m_contenuto->width(), m_contenuto->height());

    const auto figli = m_contenuto->findChildren<QWidget*>();
    for (QWidget* w : figli) {
        const QString nome = w->objectName();
        if (nome.isEmpty() || nome.startsWith(QLatin1String("qt_")))
            continue;
        m_controlli.insert(nome, w);
        const QVariant indice = w->property("Index");
        if (indice.isValid()) {
            const QString matrice = nome.left(nome.lastIndexOf(QLatin1Char('_')));
            if (!m_righe.contains(matrice))
                m_matrici << matrice;
            m_righe[matrice] = qMax(m_righe.value(matrice), indice.toInt() + 1);
        }
        if (auto* e = qobject_cast<QLineEdit*>(w))
            LimiteDigitazione::applica(e, e->property("lunghezzaMassima").toInt());
    }

    collegaGestori();
    FinestreModulo::registra(this, QStringLiteral("deleghef24"), [this] { return IdDelegaInModifica; });
}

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
    for (const auto& [nome, gestore] : tasti) {
        QLineEdit* c = campo(QString::fromLatin1(nome));
        m_tasti.insert(c, gestore);
        c->installEventFilter(this);
    }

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
            const GestoreTesto g = gestore;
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
    if (evento->type() == QEvent::KeyPress) {
        const auto it = m_tasti.constFind(oggetto);
        if (it != m_tasti.constEnd()) {
            const QString tasto = testoTasto(static_cast<QKeyEvent*>(evento));
            // A handler may run a nested loop (picker, message box) in which
            // this window and its field are closed and deleted: then the key
            // goes nowhere and nothing of theirs is touched again.
            const QPointer<QObject> campo(oggetto);
            const QPointer<FinestraNuovoF24> questa(this);
            const bool consumato = (this->*it.value())(static_cast<QLineEdit*>(oggetto), tasto);
            if (!campo || !questa || consumato)
                return true;
        }
    }
    return FinestraChiusura::eventFilter(oggetto, evento);
}

// ---- Controls

QString FinestraNuovoF24::nomeControllo(const QString& nome, int riga)
{
    return riga < 0 ? nome : nome + QLatin1Char('_') + QString::number(riga);
}

QWidget* FinestraNuovoF24::controllo(const QString& nome, int riga) const
{
    if (riga >= 0 && riga >= m_righe.value(nome))
        return nullptr;
    if (riga < 0 && m_righe.contains(nome))
        return nullptr;
    return m_controlli.value(nomeControllo(nome, riga));
}

QLineEdit* FinestraNuovoF24::campo(const QString& nome, int riga) const
{
    return qobject_cast<QLineEdit*>(controllo(nome, riga));
}

QLabel* FinestraNuovoF24::etichetta(const QString& nome) const
{
    return qobject_cast<QLabel*>(controllo(nome));
}

QPushButton* FinestraNuovoF24::pulsante(const QString& nome) const
{
    return qobject_cast<QPushButton*>(controllo(nome));
}

int FinestraNuovoF24::righe(const QString& matrice) const
{
    return m_righe.value(matrice);
}
QStringList FinestraNuovoF24::matrici() const
{
    return m_matrici;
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
    QHash<QString, QString> v;
    for (auto it = m_controlli.constBegin(); it != m_controlli.constEnd(); ++it) {
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            v.insert(it.key(), e->text());
        else if (auto* t = qobject_cast<QPlainTextEdit*>(it.value()))
            v.insert(it.key(), t->toPlainText());
    }
    return v;
}

QString FinestraNuovoF24::valore(const QString& nomeControllo) const
{
    QWidget* w = m_controlli.value(nomeControllo);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

bool FinestraNuovoF24::impostaValore(const QString& nomeControllo, const QString& testo)
{
    QWidget* w = m_controlli.value(nomeControllo);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(testo);
        // A text longer than the field shows its start.
        e->setCursorPosition(0);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(testo);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(testo);
    else
        return false;
    return true;
}

void FinestraNuovoF24::impostaValori(const std::vector<std::pair<QString, QString>>& valori)
{
    for (const auto& [nome, testo] : valori)
        impostaValore(nome, testo);
}

void FinestraNuovoF24::impostaValori(const QHash<QString, QString>& valori)
{
    for (auto it = valori.constBegin(); it != valori.constEnd(); ++it)
        impostaValore(it.key(), it.value());
}

// ---- Event handlers

namespace
{

const QString& testoNonTrovata()
{
    static const QString t = QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");
    return t;
}

bool eTab(const QString& tasto)
{
    return tasto == QLatin1String("\t");
}

} // namespace

void FinestraNuovoF24::avvisa(const QString& testo)
{
    Interazione::corrente().messaggio(testo, this);
}

void FinestraNuovoF24::mostraContribuente(const ValoriF24& campi)
{
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        impostaValore(c.controllo, campi.value(c.controllo));
}

void FinestraNuovoF24::cercaContribuente(bool perCognome)
{
    // Tab in the co-obligor's field repeats the holder's tax-code lookup.
    const QString testo = valore(perCognome ? QStringLiteral("cognome") : QStringLiteral("codfisc"));
    if (EstensioniUtili::testoRicerca(testo).trimmed().isEmpty() || !appoggioSQLite::verificaArchivio(this))
        return;
    try {
        const std::optional<ArchivioF24::Contribuente> trovato
            = perCognome ? ArchivioF24::cercaPerCognome(testo) : ArchivioF24::cercaPerCodiceFiscale(testo);
        if (!trovato)
            return;
        mostraContribuente(trovato->campi);
        IdIntestazione = trovato->id;
    } catch (const DbError& e) {
        avvisa(e.testo());
    }
}

bool FinestraNuovoF24::codfisc_KeyDown(QLineEdit*, const QString& tasto)
{
    if (eTab(tasto))
        cercaContribuente(false);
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
    if (tasto != QLatin1String("\r"))
        return false;
    if (!appoggioSQLite::verificaArchivio(this))
        return false;
    GlobaliBanca::IdBancaPerModulo().clear();
    const QPointer<FinestraNuovoF24> questa(this);
    const QString scelta = FinestraElencoBancheSel::scegli(this, campo ? campo->text() : QString());
    // The window may have been closed while the picker was open.
    if (!questa || scelta.isEmpty())
        return false;
    try {
        const std::optional<ValoriF24> banca = ArchivioF24::leggiBanca(scelta.toLongLong());
        if (!banca)
            return false;
        for (const CampiF24::Campo& c : CampiF24::campiBanca())
            impostaValore(c.controllo, banca->value(c.controllo));
    } catch (const DbError& e) {
        avvisa(e.testo());
    }
    return false;
}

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
    AiutoPiva* a = AiutoPiva::istanza();
    a->show();
    a->raise();
    a->activateWindow();
}

void FinestraNuovoF24::BottoneArchivia_Action()
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    const bool copia = BottoneArchivia()->text() == QLatin1String("Duplica");
    ArchivioF24::Esito esito;
    try {
        esito = copia ? ArchivioF24::duplica(valori()) : ArchivioF24::archivia(valori());
    } catch (const DbError& e) {
        // Nothing was written: the window keeps everything, ids and captions.
        avvisa(e.testo());
        return;
    }
    if (esito.stato == ArchivioF24::Esito::CodiceFiscaleMancante) {
        avvisa(ArchivioF24::messaggioCodiceFiscale());
        return;
    }
    IdIntestazione = 0;
    IdDelegaInModifica = 0;
    if (copia) {
        // The window goes on with the copy just stored.
        const QPointer<FinestraNuovoF24> questa(this);
        RecuperoDatiDaDB(QString::number(esito.idDelega));
        if (questa)
            avvisa(ArchivioF24::messaggioDuplicata());
        return;
    }
    close();
}

void FinestraNuovoF24::BottoneModifica_Action()
{
    if (IdDelegaInModifica <= 0)
        return;
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    ArchivioF24::Esito esito;
    try {
        esito = ArchivioF24::modifica(IdDelegaInModifica, valori(), m_impronta);
    } catch (const DbError& e) {
        // Rolled back: the stored form is as it was, the window too.
        avvisa(e.testo());
        return;
    }
    if (esito.stato == ArchivioF24::Esito::CodiceFiscaleMancante) {
        avvisa(ArchivioF24::messaggioCodiceFiscale());
        return;
    }
    if (esito.stato == ArchivioF24::Esito::CambiataAltrove) {
        // The form was changed or deleted elsewhere: the window stays as it is.
        avvisa(appoggioSQLite::testoCambiataAltrove());
        return;
    }
    if (esito.stato != ArchivioF24::Esito::Archiviata)
        return;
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
    const auto s = TotaliF24::Sezione(sezione);
    const TotaliF24::EsitoSezione e = m_totali.ricalcola(s, [this](const QString& n) { return valore(n); });
    const TotaliF24::Controlli& c = TotaliF24::controlli(s);
    impostaValore(c.totaleDebito, e.totaleDebito);
    impostaValore(c.totaleCredito, e.totaleCredito);
    impostaValore(c.totale, e.totale);
    netto = e.netto;
    impostaValore(c.segno, e.segno);

    // An amount that does not parse counts 0 and shows its text in red until
    // it does.
    QPalette rosso;
    rosso.setColor(QPalette::Text, QColor(Qt::red));
    for (const QString& matrice : { c.debito, c.credito }) {
        for (int r = 0; r < c.righe; ++r) {
            QLineEdit* importo = campo(matrice, r);
            const bool errato = e.nonValidi.contains(nomeControllo(matrice, r));
            if (errato != importo->property(ProprietaNonValido).toBool()) {
                importo->setProperty(ProprietaNonValido, errato);
                importo->setPalette(errato ? rosso : QPalette());
            }
        }
    }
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
    totalecomplessivo()->setText(m_totali.totaleComplessivo());
}

void FinestraNuovoF24::RecuperoDatiDaDB(const QString& id)
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    std::optional<ArchivioF24::DelegaCaricata> d;
    try {
        bool numero = false;
        const qint64 n = id.trimmed().toLongLong(&numero);
        if (numero)
            d = ArchivioF24::carica(n);
    } catch (const DbError& e) {
        avvisa(e.testo());
        return;
    }
    if (!d) {
        avvisa(testoNonTrovata());
        return;
    }

    IdIntestazione = d->riga.idIntestazione();
    BottoneModifica()->setEnabled(true);
    BottoneArchivia()->setText(QStringLiteral("Duplica"));
    // A form whose taxpayer is gone shows an empty taxpayer block, never the
    // one of the form shown before.
    if (!d->contribuenteTrovato) {
        const QPointer<FinestraNuovoF24> questa(this);
        avvisa(testoNonTrovata());
        if (!questa)
            return;
    }
    mostraContribuente(d->contribuente);
    // Each amount set runs its section's totals and the grand total again.
    impostaValori(d->riga.valoriDaCaricare());
    IdDelegaInModifica = d->riga.id();
    m_impronta = d->impronta;
}

StampaF24::Valori FinestraNuovoF24::valoriStampa() const
{
    StampaF24::Valori v;
    for (const CampiF24::Campo& c : CampiF24::campiDelega())
        v.insert(c.colonna, valore(c.controllo));
    for (const CampiF24::Campo& c : CampiF24::campiIntestazione())
        v.insert(c.colonna, valore(c.controllo));
    return v;
}

void FinestraNuovoF24::StampaModulo(bool batch)
{
    const StampaF24::Valori v = valoriStampa();
    // An amount that does not parse refuses the print before any job opens.
    const auto prepara = [v] {
        const QString errato = StampaF24::importoNonValido(v);
        return errato.isEmpty() ? StampaF24::verificaImmagini() : errato;
    };
    LavoroStampa::esegui({ prepara, [v](Disegno& d) { StampaF24::disegna(v, d); } },
        { batch, QString(), this });
}
