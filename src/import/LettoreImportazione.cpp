#include "import/LettoreImportazione.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <iconv.h>

namespace LettoreImportazione {
namespace {

// Larger files are no import files; reading them whole would only waste memory.
constexpr qint64 DimensioneMassima = 256LL * 1024 * 1024;

class Convertitore {
public:
    Convertitore() : m_cd(iconv_open("UTF-8", "MACINTOSH")) {}
    ~Convertitore()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Convertitore(const Convertitore&) = delete;
    Convertitore& operator=(const Convertitore&) = delete;

    QString converti(const QByteArray& byte)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return QString::fromLatin1(byte); // never on a C library with iconv
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // One Mac Roman byte gives at most three UTF-8 bytes.
        QByteArray uscita(byte.size() * 3 + 4, Qt::Uninitialized);
        char* in = const_cast<char*>(byte.constData());
        size_t restanti = static_cast<size_t>(byte.size());
        char* out = uscita.data();
        size_t spazio = static_cast<size_t>(uscita.size());
        while (restanti > 0) {
            if (iconv(m_cd, &in, &restanti, &out, &spazio) != static_cast<size_t>(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // A byte the table does not map: the replacement character.
            if (spazio < 3)
                break;
            *out++ = '\xEF';
            *out++ = '\xBF';
            *out++ = '\xBD';
            spazio -= 3;
            ++in;
            --restanti;
        }
        uscita.truncate(static_cast<qsizetype>(out - uscita.data()));
        return QString::fromUtf8(uscita);
    }

private:
    iconv_t m_cd;
};

bool iniziaCon(const QByteArray& c, const char* firma, qsizetype n)
{
    return c.size() >= n && std::equal(firma, firma + n, c.constData());
}

} // namespace

QString decodificaMacRoman(const QByteArray& byte)
{
    thread_local Convertitore c;
    return c.converti(byte);
}

QString motivoRifiuto(const QByteArray& contenuto)
{
    struct Firma {
        const char* byte;
        qsizetype lunghezza;
        const char* nome;
    };
    static const Firma firme[] = {
        {"%PDF", 4, "un documento PDF"},
        {"\x89PNG\r\n\x1a\n", 8, "un'immagine PNG"},
    };
    for (const Firma& f : firme)
        if (iniziaCon(contenuto, f.byte, f.lunghezza))
            return QStringLiteral("Il file scelto non è un file di testo (è ") + QString::fromUtf8(f.nome)
                + QStringLiteral("): nessuna riga è stata letta.");
    if (contenuto.contains('\0'))
        return QStringLiteral("Il file scelto non è un file di testo (contiene caratteri nulli): "
                              "nessuna riga è stata letta.");
    return {};
}

QList<QStringList> righe(const QByteArray& contenuto)
{
    // Mac Roman keeps the ASCII codes, so TAB, CR and LF are found the same
    // after decoding the whole text at once.
    const QString testo = decodificaMacRoman(contenuto);
    QList<QStringList> risultato;
    const qsizetype n = testo.size();
    qsizetype inizio = 0;
    while (inizio < n) {
        qsizetype fine = inizio;
        while (fine < n && testo[fine] != QLatin1Char('\n') && testo[fine] != QLatin1Char('\r'))
            ++fine;
        const QStringView linea = QStringView(testo).mid(inizio, fine - inizio);
        if (!linea.trimmed().isEmpty()) {
            QStringList campi;
            for (QStringView campo : linea.split(QLatin1Char('\t')))
                campi << campo.trimmed().toString();
            risultato << campi;
        }
        inizio = fine + 1;
        if (fine < n && testo[fine] == QLatin1Char('\r') && inizio < n && testo[inizio] == QLatin1Char('\n'))
            ++inizio;
    }
    return risultato;
}

Esito leggiFile(const QString& percorso)
{
    Esito e;
    QFile f(percorso);
    if (QFileInfo(percorso).isDir()) {
        e.errore = QStringLiteral("Impossibile leggere il file scelto: è una cartella.");
        return e;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        e.errore = QStringLiteral("Impossibile aprire il file scelto: ") + f.errorString();
        return e;
    }
    if (f.size() > DimensioneMassima) {
        e.errore = QStringLiteral("Il file scelto è troppo grande per essere un file di importazione: "
                                  "nessuna riga è stata letta.");
        return e;
    }
    const QByteArray contenuto = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        e.errore = QStringLiteral("Impossibile leggere il file scelto: ") + f.errorString();
        return e;
    }
    e.errore = motivoRifiuto(contenuto);
    if (e.errore.isEmpty())
        e.righe = righe(contenuto);
    return e;
}

} // namespace LettoreImportazione
