/*
 * Turns Mac Roman bytes into UTF-16 or UTF-8 by table lookup, one byte to one character. The
 * tables are filled on the first call to whichever function needs them and only read afterwards.
 * Trimming uses the same tables, so a byte counts as blank exactly when its decoded character
 * does.
 */
#include "import/MacRoman.h"

#include <QChar>
#include <array>
#include <iconv.h>

namespace MacRoman {
namespace {

struct Tabelle {
    std::array<char16_t, 256> carattere{};
    std::array<bool, 256> spazio{};
    // The UTF-8 bytes of each character: its length in utf8[b][3].
    std::array<std::array<char, 4>, 256> utf8{};

    Tabelle()
    {
        iconv_t cd = iconv_open("UTF-16LE", "MACINTOSH");
        for (int b = 0; b < 256; ++b) {
            // ASCII maps to itself without iconv. A high byte starts as U+FFFD and keeps it if the
            // converter can't be opened or refuses the byte.
            char16_t c = b < 0x80 ? char16_t(b) : char16_t(0xFFFD);
            if (b >= 0x80 && cd != reinterpret_cast<iconv_t>(-1)) {
                char in = char(b);
                unsigned char out[4] = {};
                char* pin = &in;
                char* pout = reinterpret_cast<char*>(out);
                size_t nin = 1;
                size_t nout = sizeof out;
                // Puts the converter back in its initial state, so one byte's outcome can't affect
                // the next.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // Two of the four output bytes left over means exactly one UTF-16 unit was
                // written.
                if (iconv(cd, &pin, &nin, &pout, &nout) != size_t(-1) && nout == 2)
                    c = char16_t(out[0] | (out[1] << 8));
            }
            carattere[size_t(b)] = c;
            spazio[size_t(b)] = QChar(c).isSpace();
            std::array<char, 4>& u = utf8[size_t(b)];
            if (c < 0x80) {
                u = {char(c), 0, 0, 1};
            } else if (c < 0x800) {
                u = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F)), 0, 2};
            } else {
                // U+2022 becomes E2 80 A2. Three bytes are enough for a single UTF-16 unit, which
                // leaves the fourth slot free for the length.
                u = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F)), 3};
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
};

const Tabelle& tabelle()
{
    static const Tabelle t;
    return t;
}

} // namespace

char16_t carattere(unsigned char b) { return tabelle().carattere[b]; }

bool spazio(unsigned char b) { return tabelle().spazio[b]; }

QString decodifica(QByteArrayView byte)
{
    const Tabelle& t = tabelle();
    // Left uninitialized because the loop writes every position.
    QString s(byte.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < byte.size(); ++i)
        out[i] = t.carattere[static_cast<unsigned char>(byte[i])];
    return s;
}

void aggiungiUtf8(QByteArrayView byte, std::string& uscita)
{
    const Tabelle& t = tabelle();
    for (char c : byte) {
        const std::array<char, 4>& u = t.utf8[static_cast<unsigned char>(c)];
        if (u[3] == 1)
            uscita.push_back(u[0]);
        else
            uscita.append(u.data(), size_t(u[3]));
    }
}

// The result is a view into the caller's bytes, valid only as long as they are. An all-blank field
// gives an empty view, since the second loop stops at `inizio`.
QByteArrayView senzaSpazi(QByteArrayView byte)
{
    const Tabelle& t = tabelle();
    qsizetype inizio = 0;
    qsizetype fine = byte.size();
    while (inizio < fine && t.spazio[static_cast<unsigned char>(byte[inizio])])
        ++inizio;
    while (fine > inizio && t.spazio[static_cast<unsigned char>(byte[fine - 1])])
        --fine;
    return byte.sliced(inizio, fine - inizio);
}

} // namespace MacRoman
