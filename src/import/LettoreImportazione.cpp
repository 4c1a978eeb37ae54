#include "import/LettoreImportazione.h"

#include <QFile>
#include <cerrno>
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

// Splits bytes into lines as they come, piece after piece, and keeps the
// count of control characters.
class Divisore {
public:
    explicit Divisore(qint64 previsti)
        : m_blocco(std::make_shared<BloccoRighe>())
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
        m_letti += n;
        // The bytes of a line go into the block in runs, up to each line end.
        qsizetype run = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(dati[i]);
            if (b == '\n' || b == '\r') {
                m_blocco->byte.append(dati + run, i - run);
                run = i + 1;
                if (b == '\n' && m_dopoCr) {
                    m_dopoCr = false;
                    continue;
                }
                chiudiRiga();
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
            if (b == '\t')
                ++m_campi;
            else if (m_vuota && !MacRoman::spazio(b))
                m_vuota = false;
        }
        m_blocco->byte.append(dati + run, n - run);
        return firmaValida();
    }

    // After the last piece: the lines, or false with motivo().
    bool concludi()
    {
        chiudiRiga();
        if (!firmaValida())
            return false;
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

} // namespace

QString decodificaMacRoman(const QByteArray& byte) { return MacRoman::decodifica(byte); }

std::shared_ptr<BloccoRighe> blocco(const QByteArray& contenuto, QString* motivo)
{
    Divisore d(contenuto.size());
    if (d.aggiungi(contenuto.constData(), contenuto.size()) && d.concludi())
        return d.blocco();
    if (motivo)
        *motivo = d.motivo();
    return std::make_shared<BloccoRighe>();
}

QString motivoRifiuto(const QByteArray& contenuto)
{
    QString motivo;
    blocco(contenuto, &motivo);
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

Esito leggiFile(const QString& percorso, const Avanzamento& avanzamento)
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

    Divisore d(totale);
    constexpr qsizetype Pezzo = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[Pezzo]);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), size_t(Pezzo));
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
    e.blocco = d.blocco();
    return e;
}

} // namespace LettoreImportazione
