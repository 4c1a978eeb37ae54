/*
 * Each type is a function-local static, so the pointers tutti() collects stay valid until the
 * program exits.
 */
#include "app/FileTypes.h"

#include <QMimeDatabase>

namespace FileTypes {

const TipoFile& Text()
{
    static const TipoFile t{QStringLiteral("text"), {}, QStringLiteral("TEXT"), QStringLiteral("R*ch"), {}, true, {}};
    return t;
}

const TipoFile& TextPlain()
{
    static const TipoFile t{QStringLiteral("text/plain"), {}, {}, {}, {}, true, {}};
    return t;
}

const QList<const TipoFile*>& tutti()
{
    static const QList<const TipoFile*> l = {&Text(), &TextPlain()};
    return l;
}

QString filtroDialogo(const QString& nome)
{
    // The match is exact and case-sensitive; even "text" gets every file.
    if (nome != TextPlain().Name)
        return QStringLiteral("Tutti i file (*)");
    QMimeDatabase mime;
    QStringList modelli;
    for (const char* tipo : {"text/plain", "text/tab-separated-values"}) {
        // A MIME name the database lacks yields no patterns; shared patterns are listed once.
        for (const QString& m : mime.mimeTypeForName(QString::fromLatin1(tipo)).globPatterns())
            if (!modelli.contains(m))
                modelli << m;
    }
    // With no patterns found, the result is "File di testo (*.txt)", not empty brackets.
    if (modelli.isEmpty())
        modelli << QStringLiteral("*.txt");
    return QStringLiteral("File di testo (") + modelli.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace FileTypes
