#pragma once
// The program's file types, made on first use in a fixed order. They
// are used by name only: the open-file dialogs of the importers ask for
// "text/plain".
#include <QList>
#include <QString>
#include <QStringList>

namespace FileTypes {

struct TipoFile {
    QString Name;
    QStringList Extensions;
    QString MacType;
    QString MacCreator;
    QString MimeType;
    bool Imported = true;
    QString ConformsTo;
};

// "text": Mac type "TEXT", creator "R*ch".
const TipoFile& Text();
// "text/plain": no extension, Mac type, creator or MIME type of its own.
const TipoFile& TextPlain();
// Every file type, in the order they were created.
const QList<const TipoFile*>& tutti();

// The filter of a file dialog that offers the files of the type named
// `nome`: for "text/plain", plain-text and tab-separated text files as the
// desktop's MIME database knows them. An unknown name offers every file.
QString filtroDialogo(const QString& nome);

} // namespace FileTypes
