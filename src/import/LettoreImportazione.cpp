#include "import/LettoreImportazione.h"

#include <QFile>
#include <cerrno>
#include <mutex>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "import/MacRoman.h"

namespace LettoreImportazione {
namespace {

QString nonTesto(const QString& perche)
{
    return QStringLiteral("Il file scelto non è un file di testo (") + perche
        + QStringLiteral("): nessuna riga è stata letta.");
}

// A control character that no text file holds: every code below the blank
// but TAB, LF and CR, and DEL. NUL is one too, and refuses a file by itself.
bool controllo(unsigned char b) { return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F; }

QString nonImportabile(const QString& perche)
{
    return QStringLiteral("Il file scelto non può essere importato: ") + perche
        + QStringLiteral(". Nessuna riga è stata letta.");
}

// Splits bytes into lines as they come, piece after piece, and keeps the
// count of control characters.
class Divisore {
public:
    Divisore(qint64 previsti, const Limiti& limiti)
        : m_blocco(std::make_shared<BloccoRighe>())
        , m_limiti(limiti)
    {
        // Reserved, not touched: only what the lines fill takes memory.
        m_blocco->byte.reserve(qsizetype(previsti));
        m_blocco->inizio.reserve(size_t(previsti / 2 + 1));
    }

    // Adds the next piece; false once the content is refused (see motivo()).
    bool aggiungi(const char* dati, qsizetype n)
    {
        if (m_letti < 8)
            m_testa.append(dati, std::min<qsizetype>(n, 8 - m_letti));
        // A known kind of file is named for what it is before anything in it
        // (a PNG's NUL bytes, its control characters) refuses it as text.
        if (!firmaValida())
            return false;
        const qint64 base = m_letti;
        m_letti += n;
        // The bytes of a line go into the block in runs, up to each line end.
        qsizetype run = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(dati[i]);
            if (b == '\n' || b == '\r') {
                m_blocco->byte.append(dati + run, i - run);
                run = i + 1;
                if (!campoEntro(base + i))
                    return false;
                m_inizioCampo = base + i + 1;
                if (b == '\n' && m_dopoCr) {
                    m_dopoCr = false;
                    continue;
                }
                chiudiRiga();
                ++m_numeroRiga;
                m_campo = 1;
                m_dopoCr = b == '\r';
                continue;
            }
            m_dopoCr = false;
            if (controllo(b)) {
                if (b == 0) {
                    m_motivo = nonTesto(QStringLiteral("contiene caratteri nulli"));
                    return false;
                }
                ++m_controllo;
            }
            if (m_inizioRiga < 0) {
                m_inizioRiga = m_blocco->byte.size() + (i - run);
                m_campi = 1;
                m_vuota = true;
            }
            if (b == '\t') {
                ++m_campi;
                if (!campoEntro(base + i))
                    return false;
                m_inizioCampo = base + i + 1;
                if (++m_campo > m_limiti.campi) {
                    return rifiutaLimite(QStringLiteral("la riga %1 ha più di %2 campi")
                                             .arg(m_numeroRiga)
                                             .arg(m_limiti.campi),
                                         base + i);
                }
            } else if (m_vuota && !MacRoman::spazio(b)) {
                m_vuota = false;
            }
        }
        m_blocco->byte.append(dati + run, n - run);
        // A field still open at the end of the piece may already be too long.
        return campoEntro(m_letti);
    }

    // After the last piece: the lines, or false with motivo().
    bool concludi()
    {
        if (!campoEntro(m_letti))
            return false;
        chiudiRiga();
        if (m_controllo * 100 > m_letti) {
            m_motivo = nonTesto(QStringLiteral("contiene troppi caratteri di controllo"));
            return false;
        }
        return true;
    }
    // Whether, with `totale` bytes in all, the control characters seen so
    // far already refuse the content.
    bool troppiControlli(qint64 totale) const { return m_controllo * 100 > totale; }
    void rifiutaControlli() { m_motivo = nonTesto(QStringLiteral("contiene troppi caratteri di controllo")); }

    const QString& motivo() const { return m_motivo; }
    std::shared_ptr<BloccoRighe> blocco() const { return m_blocco; }
    qint64 letti() const { return m_letti; }

private:
    // Whether the field being read, which ends (or reaches) at `fine`, keeps
    // within its bound.
    bool campoEntro(qint64 fine)
    {
        const qsizetype massimo = m_campo == m_limiti.campoLungo ? m_limiti.lungo : m_limiti.campo;
        if (fine - m_inizioCampo <= massimo)
            return true;
        return rifiutaLimite(QStringLiteral("il campo %1 della riga %2 è più lungo di %3 caratteri")
                                 .arg(m_campo)
                                 .arg(m_numeroRiga)
                                 .arg(massimo),
                             fine);
    }

    // Refuses the content for a bound passed at `posizione`; what is not
    // text up to there is said to be so.
    bool rifiutaLimite(const QString& perche, qint64 posizione)
    {
        if (m_controllo * 100 > posizione)
            rifiutaControlli();
        else
            m_motivo = nonImportabile(perche);
        return false;
    }

    void chiudiRiga()
    {
        if (m_inizioRiga < 0)
            return;
        if (m_vuota) {
            // A blank line is no row.
            m_blocco->byte.truncate(m_inizioRiga);
        } else {
            m_blocco->inizio.push_back(quint32(m_inizioRiga));
            m_blocco->colonne = std::max(m_blocco->colonne, m_campi);
        }
        m_inizioRiga = -1;
    }

    bool firmaValida()
    {
        struct Firma {
            const char* byte;
            qsizetype lunghezza;
            const char* nome;
        };
        static const Firma firme[] = {
            {"%PDF", 4, "è un documento PDF"},
            {"\x89PNG\r\n\x1a\n", 8, "è un'immagine PNG"},
        };
        for (const Firma& f : firme)
            if (m_testa.size() >= f.lunghezza && m_testa.startsWith(QByteArrayView(f.byte, f.lunghezza))) {
                m_motivo = nonTesto(QString::fromUtf8(f.nome));
                return false;
            }
        return true;
    }

    std::shared_ptr<BloccoRighe> m_blocco;
    Limiti m_limiti;
    qint64 m_numeroRiga = 1;  // the line being read, as an editor counts it
    int m_campo = 1;          // its field being read, from 1
    qint64 m_inizioCampo = 0; // where that field starts among the bytes read
    QByteArray m_testa; // the first bytes, for the signatures
    QString m_motivo;
    qint64 m_letti = 0;
    qint64 m_controllo = 0;
    qsizetype m_inizioRiga = -1; // where the line being read starts, -1 between lines
    int m_campi = 0;
    bool m_vuota = true;
    bool m_dopoCr = false;
};

QString errno_()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::mutex g_letturaMutex;
std::shared_ptr<const Lettura> g_lettura;

std::shared_ptr<const Lettura> letturaDiProva()
{
    const std::lock_guard<std::mutex> blocca(g_letturaMutex);
    return g_lettura;
}

} // namespace

QString decodificaMacRoman(const QByteArray& byte) { return MacRoman::decodifica(byte); }

void impostaLetturaDiProva(Lettura lettura)
{
    const std::lock_guard<std::mutex> blocca(g_letturaMutex);
    g_lettura = lettura ? std::make_shared<const Lettura>(std::move(lettura)) : nullptr;
}

std::shared_ptr<BloccoRighe> blocco(const QByteArray& contenuto, QString* motivo, const Limiti& limiti)
{
    Divisore d(contenuto.size(), limiti);
    if (d.aggiungi(contenuto.constData(), contenuto.size()) && d.concludi())
        return d.blocco();
    if (motivo)
        *motivo = d.motivo();
    return std::make_shared<BloccoRighe>();
}

QString motivoRifiuto(const QByteArray& contenuto, const Limiti& limiti)
{
    QString motivo;
    blocco(contenuto, &motivo, limiti);
    return motivo;
}

QList<QStringList> righe(const QByteArray& contenuto)
{
    TabellaImportazione t;
    t.aggiungi(blocco(contenuto));
    QList<QStringList> risultato;
    std::vector<QByteArrayView> campi;
    for (qsizetype r = 0; r < t.righe(); ++r) {
        t.campi(r, campi);
        QStringList l;
        for (QByteArrayView c : campi)
            l << MacRoman::decodifica(c);
        risultato << l;
    }
    return risultato;
}

Esito leggiFile(const QString& percorso, const Avanzamento& avanzamento, const Limiti& limiti)
{
    Esito e;
    e.blocco = std::make_shared<BloccoRighe>();
    // Opened without waiting: a pipe with no writer must not hold the
    // window; what it is, is asked of the open file itself.
    const QByteArray nome = QFile::encodeName(percorso);
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        e.errore = QStringLiteral("Impossibile aprire il file scelto: ") + errno_();
        return e;
    }
    struct Chiudi {
        int fd;
        ~Chiudi() { ::close(fd); }
    } chiudi{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        e.errore = QStringLiteral("Impossibile leggere il file scelto: ") + errno_();
        return e;
    }
    if (S_ISDIR(st.st_mode)) {
        e.errore = QStringLiteral("Impossibile leggere il file scelto: è una cartella.");
        return e;
    }
    if (!S_ISREG(st.st_mode)) {
        e.errore = QStringLiteral("Impossibile leggere il file scelto: non è un file normale (è una pipe, un "
                                  "dispositivo o un socket). Si possono importare solo file di testo.");
        return e;
    }
    const qint64 totale = st.st_size;
    if (totale > DimensioneMassima) {
        e.errore = QStringLiteral("Il file scelto è troppo grande per essere un file di importazione "
                                  "(oltre 64 MB): nessuna riga è stata letta.");
        return e;
    }
    const int flag = ::fcntl(fd, F_GETFL);
    if (flag >= 0)
        ::fcntl(fd, F_SETFL, flag & ~O_NONBLOCK);

    const std::shared_ptr<const Lettura> prova = letturaDiProva();
    Divisore d(totale, limiti);
    constexpr qsizetype Pezzo = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[Pezzo]);
    for (;;) {
        const ssize_t n = prova ? ssize_t((*prova)(fd, buffer.get(), size_t(Pezzo)))
                                : ::read(fd, buffer.get(), size_t(Pezzo));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            e.errore = QStringLiteral("Impossibile leggere il file scelto: ") + errno_();
            return e;
        }
        if (n == 0)
            break;
        if (d.letti() + n > DimensioneMassima) {
            // The file grew while it was read.
            e.errore = QStringLiteral("Il file scelto è troppo grande per essere un file di importazione "
                                      "(oltre 64 MB): nessuna riga è stata letta.");
            return e;
        }
        if (!d.aggiungi(buffer.get(), qsizetype(n))) {
            e.errore = d.motivo();
            return e;
        }
        if (d.troppiControlli(std::max(totale, d.letti()))) {
            d.rifiutaControlli();
            e.errore = d.motivo();
            return e;
        }
        if (avanzamento && !avanzamento(d.letti(), std::max(totale, d.letti()))) {
            e.annullata = true;
            return e;
        }
    }
    if (!d.concludi()) {
        e.errore = d.motivo();
        return e;
    }
    // Another program wrote it meanwhile: what was read is neither the old
    // file nor the new one (a last row cut, rows missing).
    struct stat fine {};
    if (::fstat(fd, &fine) != 0 || fine.st_size != st.st_size || fine.st_mtim.tv_sec != st.st_mtim.tv_sec
        || fine.st_mtim.tv_nsec != st.st_mtim.tv_nsec || d.letti() != qint64(st.st_size)) {
        e.errore = QStringLiteral("Il file scelto è cambiato mentre veniva letto: nessuna riga è stata letta. "
                                  "Riprova quando il programma che lo scrive avrà finito.");
        return e;
    }
    e.blocco = d.blocco();
    return e;
}

} // namespace LettoreImportazione
