// Opening the taxpayer list on a file of 100,000 taxpayers and scrolling it
// to its last row (every row read, as a user dragging the scroll bar to the
// bottom), against raw sqlite3 reading the same 100,000 rows with the same
// columns in the same order on the same file, through a warm connection with
// the program's cache size, as the program's own connection is. Also shown:
// the list's first opening in a fresh process (the program started again on
// the same file), its time to the first paint and the resident memory it
// took. The last line is "rapporto <list over raw sqlite3>", medians of
// interleaved runs.
//
//   ./bench_elenco [--benchmark_repetitions=9]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "MisuraElenco.h"
#include "Resoconto.h"
#include <cstdio>
#include <fstream>

#include "app/Impostazioni.h"
#include "app/appoggioSQLite.h"
#include "app/ui/ListaPigra.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"

namespace
{

constexpr int Contribuenti = 100000;

// The data folder with "brivon.sdb" of 100,000 taxpayers: surnames from a
// few hundred, each name and tax code its own.
QTemporaryDir& cartella()
{
    static QTemporaryDir d;
    static const bool pronta = [] {
        qputenv("XDG_DATA_HOME", (d.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (d.path() + QStringLiteral("/config")).toUtf8());
        Impostazioni::ricarica();
        appoggioSQLite::creaDatabase();
        QSqlQuery q(appoggioSQLite::db());
        q.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, comunenascita, "
            "provnascita, comunedomicilio, provdomicilio, viaecivico) "
            "select i, printf('RSSMRA%02dA%02dH%03dU', i % 100, i % 28 + 1, i % 1000), "
            "printf('COGNOME%03d', (i * 7919) % 397), printf('NOME%06d', i), i % 28 + 1, i % 12 + 1, 1950 + i % 50, "
            "'M', 'ROMA', 'RM', 'MILANO', 'MI', printf('VIA ROMA %d', i) from n")
                   .arg(Contribuenti));
        return true;
    }();
    Q_UNUSED(pronta);
    return d;
}

void BM_ElencoBrivon(benchmark::State& stato)
{
    cartella();
    misuraLista(stato, []() -> QWidget* { return FinestraElencoAnagrafiche::istanza(); }, Contribuenti);
}
BENCHMARK(BM_ElencoBrivon)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Sqlite3Grezzo(benchmark::State& stato)
{
    cartella();
    misuraGrezza(stato, appoggioSQLite::dbfile().toUtf8(),
        "select codfisc, cognome, nome, id from intestazioni order by cognome, id", 3, Contribuenti);
}
BENCHMARK(BM_Sqlite3Grezzo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return confrontaElenco(
        argc, argv, [] { cartella(); }, []() -> QWidget* { return FinestraElencoAnagrafiche::istanza(); },
        Contribuenti, "BM_ElencoBrivon", "BM_Sqlite3Grezzo", "Elenco di 100000 contribuenti");
}
