/*
 * Turns a page setup into a short key=value text and back, and keeps such a text in a preference
 * file. Writing joins the fields line by line; reading splits the lines into a table, then checks
 * each field and gives no format at the first one that fails. The file functions carry plain text
 * and do not parse it, so a caller passes what it loads through the parser to get a page setup.
 * The text held in memory for the run is separate from the file: neither loading nor saving
 * touches it.
 */
#include "app/StampaLista.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSizeF>
#include <QStandardPaths>
#include <QStringList>
#include <cmath>

namespace StampaLista {
namespace {

const QLatin1String Intestazione("BrivonFormatoStampa");
const QLatin1String Versione("1");
// In bytes: 64 * 1024 = 65536. A file of exactly this size is still read.
constexpr qint64 DimensioneMassima = 64 * 1024;
// Nothing printable is larger than this, in points (about 3.5 m).
constexpr double MisuraMassima = 10000.0;

// Shortest digits that read back as the same double, so a saved measure does not drift over
// repeated saves and loads.
QString numero(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

std::optional<double> leggiNumero(const QString& s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok); // always with a decimal point
    if (!ok || !std::isfinite(v) || v < 0 || v > MisuraMassima)
        return std::nullopt;
    return v;
}

std::optional<QList<double>> leggiNumeri(const QString& s, int quanti)
{
    // Empty parts are kept by split: "1,,2" gives three parts, and the empty one then fails as a
    // number.
    const QStringList parti = s.split(QLatin1Char(','));
    if (parti.size() != quanti)
        return std::nullopt;
    QList<double> valori;
    for (const QString& p : parti) {
        const auto v = leggiNumero(p);
        if (!v)
            return std::nullopt;
        valori << *v;
    }
    return valori;
}

std::optional<QPageSize::PageSizeId> idDaChiave(const QString& chiave)
{
    for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
        const auto id = QPageSize::PageSizeId(i);
        // Custom is skipped so that the caller handles it, since that size must come from the
        // dimensions.
        if (id != QPageSize::Custom && QPageSize::key(id) == chiave)
            return id;
    }
    return std::nullopt;
}

// A printer name cannot hold a line break in our one-line form.
QString unaRiga(QString s)
{
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return s;
}

} // namespace

QString testoFormato(const FormatoPagina& f)
{
    const QSizeF d = f.pagina.size(QPageSize::Point);
    const QString chiave = f.pagina.id() == QPageSize::Custom ? QStringLiteral("Custom") : QPageSize::key(f.pagina.id());
    QString t;
    t += Intestazione + QLatin1Char('=') + Versione + QLatin1Char('\n');
    t += QStringLiteral("pagina=") + chiave + QLatin1Char('\n');
    t += QStringLiteral("dimensioni=") + numero(d.width()) + QLatin1Char(',') + numero(d.height()) + QLatin1Char('\n');
    t += QStringLiteral("orientamento=")
        + (f.orientamento == QPageLayout::Landscape ? QStringLiteral("orizzontale") : QStringLiteral("verticale"))
        + QLatin1Char('\n');
    t += QStringLiteral("margini=") + numero(f.margini.left()) + QLatin1Char(',') + numero(f.margini.top())
        + QLatin1Char(',') + numero(f.margini.right()) + QLatin1Char(',') + numero(f.margini.bottom())
        + QLatin1Char('\n');
    t += QStringLiteral("stampante=") + unaRiga(f.stampante) + QLatin1Char('\n');
    return t;
}

std::optional<FormatoPagina> formatoDaTesto(const QString& testo)
{
    QStringList righe = testo.split(QLatin1Char('\n'));
    QHash<QString, QString> valori;
    bool primaRiga = true;
    for (QString r : righe) {
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        if (r.trimmed().isEmpty())
            continue;
        // Only the first '=' separates, so a printer name may itself contain one. A line without
        // '=' or with nothing before it rejects the whole text.
        const qsizetype uguale = r.indexOf(QLatin1Char('='));
        if (uguale <= 0)
            return std::nullopt;
        const QString chiave = r.left(uguale).trimmed();
        const QString valore = r.mid(uguale + 1);
        if (primaRiga) {
            // Only our own text, in a version this program knows.
            if (chiave != Intestazione || valore.trimmed() != Versione)
                return std::nullopt;
            primaRiga = false;
            continue;
        }
        // A repeated key rejects the text rather than letting one value win. Unknown keys are
        // stored and ignored.
        if (valori.contains(chiave))
            return std::nullopt;
        valori.insert(chiave, valore);
    }
    if (primaRiga)
        return std::nullopt;
    for (const char* k : {"pagina", "dimensioni", "orientamento", "margini", "stampante"})
        if (!valori.contains(QString::fromLatin1(k)))
            return std::nullopt;

    FormatoPagina f;
    const QString chiave = valori.value(QStringLiteral("pagina")).trimmed();
    // The dimensions must be present and positive even for a named paper, but they set the size
    // only for "Custom".
    const auto dimensioni = leggiNumeri(valori.value(QStringLiteral("dimensioni")), 2);
    if (!dimensioni || (*dimensioni)[0] <= 0 || (*dimensioni)[1] <= 0)
        return std::nullopt;
    if (const auto id = idDaChiave(chiave)) {
        f.pagina = QPageSize(*id);
    } else if (chiave == QLatin1String("Custom")) {
        // ExactMatch keeps a size a few points away from a standard one from being replaced by it.
        f.pagina = QPageSize(QSizeF((*dimensioni)[0], (*dimensioni)[1]), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
    } else {
        return std::nullopt;
    }
    if (!f.pagina.isValid())
        return std::nullopt;

    const QString orientamento = valori.value(QStringLiteral("orientamento")).trimmed();
    if (orientamento == QLatin1String("verticale"))
        f.orientamento = QPageLayout::Portrait;
    else if (orientamento == QLatin1String("orizzontale"))
        f.orientamento = QPageLayout::Landscape;
    else
        return std::nullopt;

    const auto m = leggiNumeri(valori.value(QStringLiteral("margini")), 4);
    if (!m)
        return std::nullopt;
    f.margini = QMarginsF((*m)[0], (*m)[1], (*m)[2], (*m)[3]);
    // The paper size is stored upright, so it is turned before the margins are compared. With A4,
    // left and right margins adding up to 600 points fit in landscape (about 842 wide) but not in
    // portrait (about 595).
    QSizeF d = f.pagina.size(QPageSize::Point);
    if (f.orientamento == QPageLayout::Landscape)
        d.transpose();
    if (f.margini.left() + f.margini.right() >= d.width() || f.margini.top() + f.margini.bottom() >= d.height())
        return std::nullopt;

    f.stampante = valori.value(QStringLiteral("stampante")).trimmed();
    return f;
}

QString& formatodistampa()
{
    // One text shared by the whole process; callers change it through the returned reference, with
    // no locking.
    static QString f;
    return f;
}

QString percorsoPreferenze()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zorivirivavudodu");
}

bool esistonoPreferenze() { return QFileInfo(percorsoPreferenze()).isFile(); }

QString LeggiFormatoDaPrefs()
{
    QFile f(percorsoPreferenze());
    if (!f.open(QIODevice::ReadOnly) || f.size() > DimensioneMassima)
        return {};
    return QString::fromUtf8(f.read(DimensioneMassima));
}

bool ScriviFormatoInPrefs(const QString& testo)
{
    // QSaveFile does not create missing folders. If this fails, the open below fails too.
    QDir().mkpath(QFileInfo(percorsoPreferenze()).absolutePath());
    QSaveFile f(percorsoPreferenze());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(testo.toUtf8());
    // The write's result needs no check: after a write error commit() returns false and the old
    // file stays in place.
    return f.commit();
}

} // namespace StampaLista
