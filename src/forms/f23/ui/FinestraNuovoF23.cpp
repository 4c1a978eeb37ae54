#include "forms/f23/ui/FinestraNuovoF23.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

#include "app/DbError.h"
#include "app/GlobaliBanca.h"
#include "app/Interazione.h"
#include "app/appoggioSQLite.h"
#include "app/ui/BarraMenu1.h"
#include "app/ui/FinestreModulo.h"
#include "app/ui/Istanza.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "forms/f23/CampiF23.h"
#include "forms/f23/TotaliF23.h"
#include "forms/f24/ui/LimiteDigitazione.h"
#include "registers/ui/AiutoPiva.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "ui_FinestraNuovoF23.h"

namespace
{
// Set on an amount field while its text does not parse (shown in red).
const char* const ProprietaNonValido = "importoNonValido";

bool eTab(const QString& tasto)
{
    return tasto == QLatin1String("\t");
}
} // namespace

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
    FinestraNuovoF23* w = istanza();
    w->show();
    w->raise();
    w->activateWindow();
    w->BottoneModifica()->setEnabled(false);
    w->BottoneArchivia()->setEnabled(true);
    return w;
}

void FinestraNuovoF23::apriDelega(qint64 id)
{
    if (!appoggioSQLite::verificaArchivio(aperta()))
        return;
    FinestraNuovoF23* w = istanza();
    w->show();
    w->raise();
    w->activateWindow();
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

    const auto figli = m_contenuto->findChildren<QWidget*>();
    for (QWidget* w : figli) {
        const QString nome = w->objectName();
        if (nome.isEmpty() || nome.startsWith(QLatin1String("qt_")))
            continue;
        m_controlli.insert(nome, w);
        const QVariant indice = w->property("Index");
        if (indice.isValid()) {
            const QString matrice = nome.left(nome.lastIndexOf(QLatin1Char('_')));
            m_righe[matrice] = qMax(m_righe.value(matrice), indice.toInt() + 1);
        }
        if (auto* e = qobject_cast<QLineEdit*>(w))
            LimiteDigitazione::applica(e, e->property("lunghezzaMassima").toInt());
    }
    collegaGestori();
    FinestreModulo::registra(this, QStringLiteral("deleghef23"), [this] { return IdDelegaInModifica; });
}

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
    for (const auto& [nome, gestore] : tasti) {
        QLineEdit* c = campo(QString::fromLatin1(nome));
        m_tasti.insert(c, gestore);
        c->installEventFilter(this);
    }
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
    if (evento->type() == QEvent::KeyPress) {
        const auto it = m_tasti.constFind(oggetto);
        if (it != m_tasti.constEnd()) {
            auto* k = static_cast<QKeyEvent*>(evento);
            QString tasto = k->text();
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                tasto = QStringLiteral("\t");
            else if (k->key() == Qt::Key_Return)
                tasto = QStringLiteral("\r");
            else if (k->key() == Qt::Key_Enter)
                tasto = QStringLiteral("\x03"); // the keypad's Enter, not Return
            QPointer<QObject> vivo(oggetto);
            if ((this->*it.value())(static_cast<QLineEdit*>(oggetto), tasto))
                return true;
            if (!vivo) // the window went away while the handler ran
                return true;
        }
    }
    return FinestraChiusura::eventFilter(oggetto, evento);
}

// ---- Controls

QWidget* FinestraNuovoF23::controllo(const QString& nome, int riga) const
{
    if (riga >= 0 && riga >= m_righe.value(nome))
        return nullptr;
    if (riga < 0 && m_righe.contains(nome))
        return nullptr;
    return m_controlli.value(CampiF24::nomeControllo(nome, riga));
}

QLineEdit* FinestraNuovoF23::campo(const QString& nome, int riga) const
{
    return qobject_cast<QLineEdit*>(controllo(nome, riga));
}

QPushButton* FinestraNuovoF23::pulsante(const QString& nome) const
{
    return qobject_cast<QPushButton*>(controllo(nome));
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
    const std::function<QAction*(const QList<QAction*>&)> cerca = [&](const QList<QAction*>& voci) -> QAction* {
        for (QAction* a : voci) {
            if (a->objectName() == nome)
                return a;
            if (QMenu* m = a->menu()) {
                if (m->objectName() == nome)
                    return a;
                if (QAction* trovata = cerca(m->actions()))
                    return trovata;
            }
        }
        return nullptr;
    };
    return menuBar() ? cerca(menuBar()->actions()) : nullptr;
}

// ---- Values

QHash<QString, QString> FinestraNuovoF23::valori() const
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

QString FinestraNuovoF23::valore(const QString& nomeControllo) const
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

bool FinestraNuovoF23::impostaValore(const QString& nomeControllo, const QString& testo)
{
    QWidget* w = m_controlli.value(nomeControllo);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(testo);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(testo);
    else
        return false;
    return true;
}

// ---- Event handlers

bool FinestraNuovoF23::avvisa(const QString& testo)
{
    QPointer<FinestraNuovoF23> io(this);
    Interazione::corrente().messaggio(testo, this);
    return !io.isNull();
}

void FinestraNuovoF23::mostra(const ValoriF24& campi)
{
    for (auto it = campi.constBegin(); it != campi.constEnd(); ++it)
        impostaValore(it.key(), it.value());
}

void FinestraNuovoF23::cerca(int titolare, bool perCognome)
{
    const QString nome = QString::fromLatin1(perCognome ? "cognome" : "codfisc")
        + (titolare == 2 ? QStringLiteral("2") : QString());
    const QString testo = valore(nome);
    if (testo.trimmed().isEmpty())
        return; // an empty lookup runs no query and changes nothing
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    try {
        const std::optional<ArchivioF23::Contribuente> trovato = perCognome
            ? ArchivioF23::cercaPerCognome(testo, titolare)
            : ArchivioF23::cercaPerCodiceFiscale(testo, titolare);
        if (!trovato)
            return;
        // Fill in the order of the block, then the id.
        for (const CampiF23::Campo& c : CampiF23::campiIntestazione(titolare))
            impostaValore(c.controllo, trovato->campi.value(c.controllo));
        (titolare == 2 ? IdIntestazione2 : IdIntestazione) = trovato->id;
    } catch (const DbError& e) {
        avvisa(e.testo());
    }
}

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

bool FinestraNuovoF23::DelegaIrrevocabile_KeyDown(QLineEdit* c, const QString& tasto)
{
    if (tasto != QLatin1String("\r"))
        return false;
    if (!appoggioSQLite::verificaArchivio(this))
        return false;
    QPointer<FinestraNuovoF23> io(this);
    GlobaliBanca::IdBancaPerModulo().clear();
    const QString scelta = FinestraElencoBancheSel::scegli(this, c ? c->text() : QString());
    if (!io || scelta.isEmpty())
        return false; // closed meanwhile, or no bank chosen
    try {
        const std::optional<ValoriF24> banca = ArchivioF23::leggiBanca(scelta.toLongLong());
        if (!banca)
            return false;
        for (const CampiF23::Campo& b : CampiF23::campiBanca())
            impostaValore(b.controllo, banca->value(b.controllo));
    } catch (const DbError& e) {
        avvisa(e.testo());
    }
    return false;
}

void FinestraNuovoF23::ErarioDebito_TextChange(int)
{
    AggiornaCalcoliErario();
}

void FinestraNuovoF23::PushButton5_Action()
{
    AiutoPiva* a = AiutoPiva::istanza();
    a->show();
    a->raise();
    a->activateWindow();
}

void FinestraNuovoF23::BevelButton1_Action()
{
    impostaValore(CampiF23::lettere(), TotaliF23::lettere(valore(CampiF23::totale())));
}

void FinestraNuovoF23::BottoneArchivia_Action()
{
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    const bool copia = BottoneArchivia()->text() == QLatin1String("Duplica");
    ArchivioF23::Esito esito;
    try {
        esito = ArchivioF23::archivia(valori());
    } catch (const DbError& e) {
        // Nothing was written: the window keeps everything, ids and captions.
        avvisa(e.testo());
        return;
    }
    if (esito.stato == ArchivioF23::Esito::CodiceFiscaleMancante) {
        avvisa(ArchivioF23::messaggioCodiceFiscale());
        return;
    }
    IdIntestazione = 0;
    IdDelegaInModifica = 0;
    if (copia) {
        // The window goes on with the copy just stored.
        QPointer<FinestraNuovoF23> io(this);
        RecuperoDatiDaDB(QString::number(esito.idDelega));
        if (io)
            avvisa(ArchivioF23::messaggioDuplicata());
        return;
    }
    close();
}

void FinestraNuovoF23::BottoneModifica_Action()
{
    if (IdDelegaInModifica <= 0) {
        IdIntestazione = 0;
        IdDelegaInModifica = 0;
        close();
        return;
    }
    if (!appoggioSQLite::verificaArchivio(this))
        return;
    ArchivioF23::Riga caricata = m_caricata;
    if (caricata.id != IdDelegaInModifica) {
        caricata = {};
        caricata.id = IdDelegaInModifica;
    }
    ArchivioF23::Esito esito;
    try {
        esito = ArchivioF23::modifica(caricata, valori());
    } catch (const DbError& e) {
        // Rolled back: the stored form is as it was, the window too.
        avvisa(e.testo());
        return;
    }
    switch (esito.stato) {
    case ArchivioF23::Esito::CodiceFiscaleMancante:
        avvisa(ArchivioF23::messaggioCodiceFiscale());
        return;
    case ArchivioF23::Esito::Cambiata:
        avvisa(ArchivioF23::messaggioCambiata());
        return;
    case ArchivioF23::Esito::NessunaDelega:
        return;
    case ArchivioF23::Esito::Archiviata:
        break;
    }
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
    QStringList importi;
    for (int r = 0; r < CampiF23::Righe; ++r)
        importi << campo(CampiF23::importi(), r)->text();
    const TotaliF23::Esito e = TotaliF23::totale(importi);
    impostaValore(CampiF23::totale(), e.totale);

    // An amount that does not parse counts 0 and shows its text in red.
    QPalette rosso;
    rosso.setColor(QPalette::Text, QColor(Qt::red));
    for (int r = 0; r < CampiF23::Righe; ++r) {
        QLineEdit* importo = campo(CampiF23::importi(), r);
        const bool errato = e.nonValidi.contains(r);
        if (errato != importo->property(ProprietaNonValido).toBool()) {
            importo->setProperty(ProprietaNonValido, errato);
            importo->setPalette(errato ? rosso : QPalette());
        }
    }
}

void FinestraNuovoF23::RecuperoDatiDaDB(const QString& id)
{
    std::optional<ArchivioF23::DelegaCaricata> d;
    try {
        bool numero = false;
        const qint64 n = id.trimmed().toLongLong(&numero);
        if (numero)
            d = ArchivioF23::carica(n);
    } catch (const DbError& e) {
        avvisa(e.testo());
        return;
    }
    if (!d) {
        avvisa(ArchivioF23::messaggioNonTrovata());
        return;
    }
    BottoneModifica()->setEnabled(true);
    BottoneArchivia()->setText(QStringLiteral("Duplica"));
    IdIntestazione = d->riga.idIntestazione;
    IdIntestazione2 = d->riga.idIntestazione2;
    // A holder whose row is gone shows empty fields, never the previous one.
    mostra(d->titolare1);
    mostra(d->titolare2);
    // Each amount set recomputes the total; the stored total is not read.
    for (const CampiF23::Campo& c : CampiF23::campiDelega())
        if (c.controllo != CampiF23::totale())
            impostaValore(c.controllo, d->riga.testi.value(c.colonna));
    m_caricata = d->riga;
    IdDelegaInModifica = d->riga.id;
}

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
    const StampaF23::Valori v = valoriStampa();
    const QString errato = StampaF23::importoNonValido(v);
    if (!errato.isEmpty()) {
        avvisa(errato);
        return;
    }
    LavoroStampa::esegui(
        { [] { return StampaF23::verificaImmagini(); }, [v](Disegno& d) { StampaF23::disegna(v, d); } },
        { batch, QString(), this });
}
