// Opening the list of stored ordinary F24 forms on a file of 100,000 stored
// forms and scrolling it to its last row, against raw sqlite3 reading the same
// rows (date, taxpayer's surname, notes, id; the same join, the same order) on
// the same file through a warm connection with the program's cache size, as
// the program's own connection is. Also shown: the list's first opening in a
// fresh process (the program started again on the same file), its time to
// the first paint and the resident memory it took. The last line is
// "rapporto <list over raw sqlite3>", medians of interleaved runs.
//
//   ./bench_elenco_moduli [--benchmark_repetitions=9]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "MisuraElenco.h"
#include "Resoconto.h"
#include "app/Impostazioni.h"
#include "app/appoggioSQLite.h"
#include "lists/ui/FinestraElencoModuli.h"

namespace
{

constexpr int Moduli = 100000;
constexpr int Contribuenti = 20000;

// The data folder with "brivon.sdb" of 20,000 taxpayers and 100,000 stored
// F24 forms, one in fifty of them without its taxpayer.
QTemporaryDir& cartella()
{
    static QTemporaryDir d;
    static const bool pronta = [] {
        qputenv("XDG_DATA_HOME", (d.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (d.path() + QStringLiteral("/config")).toUtf8());
        Impostazioni::ricarica();
        appoggioSQLite::creaDatabase();
        QSqlQuery q(appoggioSQLite::db());
        q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                              "insert into intestazioni (id, codfisc, cognome, nome) "
                              "select i, printf('CF%08d', i), printf('COGNOME%05d', i), 'NOME' from n")
                   .arg(Contribuenti));
        q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                              "insert into deleghef24 (id, idintestazione, delegadata, annotazioni, erariodebito0) "
                              "select i, case when i % 50 = 0 then 0 else i % %2 + 1 end, "
                              "printf('%02d%02d%04d', i % 28 + 1, i % 12 + 1, 2015 + i % 10), "
                              "printf('nota del modulo %d', i), '100,00' from n")
                   .arg(Moduli)
                   .arg(Contribuenti));
        return true;
    }();
    Q_UNUSED(pronta);
    return d;
}

void BM_ElencoModuliBrivon(benchmark::State& stato)
{
    cartella();
    misuraLista(stato, []() -> QWidget* { return FinestraElencoF24::istanza(); }, Moduli);
}
BENCHMARK(BM_ElencoModuliBrivon)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Sqlite3Grezzo(benchmark::State& stato)
{
    cartella();
    misuraGrezza(stato, appoggioSQLite::dbfile().toUtf8(),
        "select m.delegadata, i.cognome, m.annotazioni, m.id from deleghef24 m "
        "left join intestazioni i on i.id = m.idintestazione order by m.id",
        3, Moduli);
}
BENCHMARK(BM_Sqlite3Grezzo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return confrontaElenco(argc, argv, [] { cartella(); }, []() -> QWidget* { return FinestraElencoF24::istanza(); },
        Moduli, "BM_ElencoModuliBrivon", "BM_Sqlite3Grezzo", "Elenco di 100000 F24 archiviati");
}
