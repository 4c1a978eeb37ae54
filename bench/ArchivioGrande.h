#pragma once
// Shared by bench_backup and bench_ripristino: a data file of about 200 MB
// (100,000 taxpayers with their indexes, ordinary F24s with long notes) made
// once in a temporary data folder, a desktop folder for the copies, and a
// message seam that answers the windows' dialogs at once.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "RispostePronte.h"
#include "app/Impostazioni.h"
#include "app/appoggioSQLite.h"

namespace ArchivioGrande
{

constexpr qint64 Dimensione = 200LL * 1024 * 1024;

inline QTemporaryDir& cartella()
{
    static QTemporaryDir d;
    return d;
}

inline QString scrivania() { return cartella().path() + QStringLiteral("/Scrivania"); }

// The data folder, the desktop (through the user's folder settings) and the
// data file, opened on the program's connection. False when it failed.
inline bool prepara()
{
    const QString base = cartella().path();
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    QDir().mkpath(base + QStringLiteral("/config"));
    QDir().mkpath(scrivania());
    {
        QFile f(base + QStringLiteral("/config/user-dirs.dirs"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("XDG_DESKTOP_DIR=\"" + scrivania().toUtf8() + "\"\n");
    }
    Impostazioni::ricarica();
    if (QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) != scrivania())
        return false;
    if (!appoggioSQLite::creaDatabase())
        return false;
    QSqlQuery q(appoggioSQLite::db());
    if (!q.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
            "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, comunenascita, "
            "provnascita, comunedomicilio, provdomicilio, viaecivico) "
            "select i, printf('RSSMRA%02dA%02dH%03dU', i % 100, i % 28 + 1, i % 1000), "
            "printf('COGNOME%03d', (i * 7919) % 397), printf('NOME%06d', i), i % 28 + 1, i % 12 + 1, 1950 + i % 50, "
            "'M', 'ROMA', 'RM', 'MILANO', 'MI', printf('VIA ROMA %d', i) from n")))
        return false;
    for (int lotto = 0;; ++lotto) {
        if (!q.exec(QStringLiteral("select page_count * page_size from pragma_page_count, pragma_page_size")) || !q.next())
            return false;
        if (q.value(0).toLongLong() >= Dimensione)
            break;
        if (!q.exec(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
                "insert into deleghef24 (idintestazione, codfisccoobl, erariocodicetributo0, erarioanno0, erariodebito0, "
                "delegairrevocabile, delegaagenzia, delegadata, totalecomplessivo, annotazioni) "
                "select (i * 37 + %1) % 100000 + 1, '', '1001', '2024', '1.234,56', printf('BANCA %d', i % 50), "
                "'Roma', '16062024', '1.234,56', hex(randomblob(600)) from n")
                        .arg(lotto)))
            return false;
    }
    return true;
}

// The file written to the disk, as the program writes its copies.
inline void sincronizza(const QString& percorso)
{
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

using Risposte = RispostePronte;

// Puts a Risposte behind the program's message seam and returns it.
inline Risposte* rispondiAiMessaggi() { return rispondiCon<Risposte>(); }

} // namespace ArchivioGrande
