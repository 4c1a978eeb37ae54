/*
 * Reads database values as text and builds LIKE patterns: criterioLike() strips control
 * characters, then escapes, and adds its own wildcards last so that they stay unescaped.
 */
#include "app/EstensioniUtili.h"

#include <QSqlField>

namespace EstensioniUtili {

QString definisciCodificaCampo(const QVariant& campo)
{
    if (campo.isNull())
        return {};
    if (campo.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(campo.toByteArray());
    return campo.toString();
}

QString definisciCodificaCampo(const QSqlField& campo) { return definisciCodificaCampo(campo.value()); }

QString definisciCodificaStringa(const QString& testo) { return testo; }

QString definisciCodificaStringa(const QByteArray& testo) { return QString::fromUtf8(testo); }

QString AggiungiBackSlashes(const QString& testo)
{
    QString r;
    // Room for the worst case, where every character gets a backslash.
    r.reserve(testo.size() * 2);
    for (QChar c : testo) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString testoRicerca(const QString& testo)
{
    QString pulito;
    pulito.reserve(testo.size());
    // Format characters, such as a zero-width joiner, are of another category and stay.
    for (const QChar c : testo)
        if (c.category() != QChar::Other_Control)
            pulito.append(c);
    return pulito;
}

QString criterioLike(const QString& testo)
{
    // "50%" gives "%50\%%"; an empty text gives "%%", which matches every non-null value, so
    // callers must rule out blank text first.
    return QLatin1Char('%') + AggiungiBackSlashes(testoRicerca(testo)) + QLatin1Char('%');
}

} // namespace EstensioniUtili
