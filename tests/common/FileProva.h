#pragma once
// Reading and writing whole files in tests.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// The bytes of a file; empty when it cannot be read.
inline QByteArray contenutoFile(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `dati` as the whole file, making its folder; false when it cannot.
inline bool scriviFile(const QString& percorso, const QByteArray& dati)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
}

// The SHA-256 of a file's bytes; empty when it cannot be read.
inline QByteArray improntaFile(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The first column of the first row of `query` on the SQLite file
// `percorso`, read through a connection of its own (the program's may be
// closed); an invalid value when it cannot be read.
inline QVariant valoreNelFile(const QString& percorso, const QString& query)
{
    const QString nome = QStringLiteral("valore-nel-file");
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(percorso);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(query) && q.next())
                v = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return v;
}
