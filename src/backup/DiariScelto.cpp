#include "backup/DiariScelto.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "app/FileArchivio.h"

namespace DiariScelto {
namespace {

// The bytes that close a rollback journal naming a super-journal (they also
// open every journal header).
constexpr unsigned char MagiaDiario[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// SQLite reads no longer name (its longest path, and the end of the text).
constexpr quint32 LunghezzaMassima = 512;

quint32 interoBigEndian(const char* p)
{
    const auto b = [p](int i) { return quint32(static_cast<unsigned char>(p[i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

} // namespace

qint64 superDiario(const QString& diario, QString* nome)
{
    // The journal's last bytes: the name, its length, its checksum (the sum
    // of its bytes) and the magic; the four bytes before the name mark it.
    QFile f(diario);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const qint64 dimensione = f.size();
    if (dimensione < 16 || !f.seek(dimensione - 16))
        return -1;
    const QByteArray coda = f.read(16);
    if (coda.size() != 16 || std::memcmp(coda.constData() + 8, MagiaDiario, sizeof MagiaDiario) != 0)
        return -1;
    const quint32 lunghezza = interoBigEndian(coda.constData());
    quint32 somma = interoBigEndian(coda.constData() + 4);
    if (lunghezza == 0 || lunghezza > LunghezzaMassima || qint64(lunghezza) > dimensione - 16
        || !f.seek(dimensione - 16 - lunghezza))
        return -1;
    const QByteArray testo = f.read(lunghezza);
    if (testo.size() != qint64(lunghezza))
        return -1;
    // The same sum as SQLite's, over the same bytes taken as `char`.
    for (const char c : testo)
        somma -= quint32(c);
    const QByteArray letto = testo.left(testo.indexOf('\0') < 0 ? testo.size() : testo.indexOf('\0'));
    if (somma != 0 || letto.isEmpty())
        return -1;
    if (nome)
        *nome = QFile::decodeName(letto);
    return std::max<qint64>(0, dimensione - 16 - lunghezza - 4);
}

bool copia(const QString& scelto, const QString& copia, QString* errore)
{
    const QString wal = QStringLiteral("-wal");
    const QString diario = QStringLiteral("-journal");
    const auto togli = [&] {
        QFile::remove(copia + wal);
        QFile::remove(copia + diario);
    };
    if (QFileInfo(scelto + wal).isFile() && !FileArchivio::copiaSuDisco(scelto + wal, copia + wal, errore))
        return false;
    if (!QFileInfo(scelto + diario).isFile())
        return true;
    if (!FileArchivio::copiaSuDisco(scelto + diario, copia + diario, errore)) {
        togli();
        return false;
    }
    QString superiore;
    const qint64 inizio = superDiario(copia + diario, &superiore);
    if (inizio < 0)
        return true;
    // Only whether it is there is asked, as SQLite asks; SQLite itself never
    // learns its name, so it never removes it.
    const bool inSospeso = QFileInfo::exists(superiore) || QFileInfo(superiore).isSymLink();
    if (inSospeso ? QFile::resize(copia + diario, inizio) : QFile::remove(copia + diario))
        return true;
    *errore = QStringLiteral("impossibile preparare il diario della copia");
    togli();
    return false;
}

} // namespace DiariScelto
