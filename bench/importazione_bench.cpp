// Storing the 10,000 lines of an F23 file (read and decoded once, as the
// import window hands them to its store step: taxpayers looked up or created,
// one transaction) into a data file that already holds 100,000 taxpayers,
// against the same inserts done by raw sqlite3 in one transaction on a copy
// of the same file; prints the ratio of the two times.
//
//   ./bench_importazione [--benchmark_repetitions=5]
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "Resoconto.h"
#include <cstdio>
#include <string>
#include <vector>

#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "import/Importazione.h"
#include "import/LettoreImportazione.h"

namespace
{

constexpr int Contribuenti = 100'000;
constexpr int Righe = 10'000;

QString codiceEsistente(int i) { return QStringLiteral("EX%1").arg(i, 8, 10, QLatin1Char('0')); }
QString codiceNuovo(int i) { return QStringLiteral("NW%1").arg(i, 8, 10, QLatin1Char('0')); }

struct Dati {
    QTemporaryDir cartella;
    QString modello; // the data file with the 100,000 taxpayers
    QByteArray file; // the import file
    // What raw sqlite3 inserts: the new taxpayers (id, code) and the forms.
    std::vector<std::pair<qint64, std::string>> nuovi;
    std::vector<std::array<qint64, 2>> moduli;
    std::string cognome = "Cognome", nome = "Nome", importo = "1.234,56";
    std::vector<std::string> altri = {"M", "Perugia", "PG", "Foligno", "PG", "Via Garibaldi 1"};
};

Dati& dati()
{
    static Dati d;
    return d;
}

// The data file with its taxpayers, and the file of F23 lines: half of the
// first taxpayers are stored already, the other half new (3,331 new codes,
// most on two lines); one line in five names a stored second taxpayer.
bool prepara()
{
    Dati& d = dati();
    qputenv("XDG_DATA_HOME", d.cartella.path().toUtf8());
    if (!appoggioSQLite::creaDatabase())
        return false;
    {
        Transazione t(appoggioSQLite::db());
        QSqlQuery q = appoggioSQLite::prepara(QStringLiteral(
            "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa) values (?, ?, ?, ?, 1, 2, 1970)"));
        for (int i = 1; i <= Contribuenti; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, codiceEsistente(i));
            q.bindValue(2, QStringLiteral("Cognome"));
            q.bindValue(3, QStringLiteral("Nome"));
            appoggioSQLite::esegui(q);
        }
        t.commit();
    }
    appoggioSQLite::chiudi();
    d.modello = d.cartella.filePath(QStringLiteral("modello.sdb"));
    QFile::remove(d.modello);
    if (!QFile::copy(appoggioSQLite::dbfile(), d.modello))
        return false;

    QHash<QString, qint64> nuovi;
    qint64 prossimo = Contribuenti + 1;
    for (int r = 0; r < Righe; ++r) {
        const QString primo = r % 2 == 0 ? codiceEsistente(r * 7 % Contribuenti + 1) : codiceNuovo(r % 3331);
        const QString secondo = r % 5 != 0 ? QString() : codiceEsistente(r * 13 % Contribuenti + 1);
        QStringList campi = {primo, QStringLiteral("Cognome"), QStringLiteral("Nome"), QStringLiteral("05"),
                             QStringLiteral("03"), QStringLiteral("1980"), QStringLiteral("M"),
                             QStringLiteral("Perugia"), QStringLiteral("PG"), QStringLiteral("Foligno"),
                             QStringLiteral("PG"), QStringLiteral("Via Garibaldi 1")};
        QStringList seconda(12);
        if (!secondo.isEmpty())
            seconda[0] = secondo;
        campi += seconda;
        campi << QStringLiteral("1.234,56");
        d.file += campi.join(QLatin1Char('\t')).toLatin1() + "\r\n";

        qint64 id1 = 0;
        if (primo.startsWith(QLatin1String("EX"))) {
            id1 = primo.mid(2).toLongLong();
        } else if (nuovi.contains(primo)) {
            id1 = nuovi.value(primo);
        } else {
            id1 = prossimo++;
            nuovi.insert(primo, id1);
            d.nuovi.emplace_back(id1, primo.toStdString());
        }
        const qint64 id2 = secondo.isEmpty() ? 0 : secondo.mid(2).toLongLong();
        d.moduli.push_back({id1, id2});
    }
    return true;
}

// A fresh copy of the data file for each run, outside the timing.
void copiaModello()
{
    QFile::remove(appoggioSQLite::dbfile());
    QFile::copy(dati().modello, appoggioSQLite::dbfile());
}

void BM_Importazione(benchmark::State& stato)
{
    // The rows as the window hands them to its store step, read once.
    const QList<QStringList> righe = LettoreImportazione::righe(dati().file);
    for (auto _ : stato) {
        stato.PauseTiming();
        appoggioSQLite::chiudi();
        copiaModello();
        appoggioSQLite::connettidb();
        stato.ResumeTiming();
        const Importazione::Esito e = Importazione::importaF23(righe);
        if (e.archiviati != Righe)
            stato.SkipWithError("importazione incompleta");
    }
    appoggioSQLite::chiudi();
}
BENCHMARK(BM_Importazione)->Unit(benchmark::kMillisecond);

void BM_SqliteDiretto(benchmark::State& stato)
{
    const Dati& d = dati();
    const std::string percorso = appoggioSQLite::dbfile().toStdString();
    for (auto _ : stato) {
        stato.PauseTiming();
        copiaModello();
        sqlite3* db = nullptr;
        sqlite3_open(percorso.c_str(), &db);
        stato.ResumeTiming();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* anagrafica = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, "
                           "comunenascita, provnascita, comunedomicilio, provdomicilio, viaecivico) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &anagrafica, nullptr);
        for (const auto& [id, codice] : d.nuovi) {
            sqlite3_bind_int64(anagrafica, 1, id);
            sqlite3_bind_text(anagrafica, 2, codice.c_str(), -1, SQLITE_STATIC);
            int p = 3;
            for (const std::string& v : {d.cognome, d.nome})
                sqlite3_bind_text(anagrafica, p++, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
            for (int v : {5, 3, 1980})
                sqlite3_bind_int64(anagrafica, p++, v);
            for (const std::string& v : d.altri)
                sqlite3_bind_text(anagrafica, p++, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
            sqlite3_step(anagrafica);
            sqlite3_reset(anagrafica);
        }
        sqlite3_finalize(anagrafica);
        sqlite3_stmt* modulo = nullptr;
        sqlite3_prepare_v2(db, "insert into deleghef23 (idintestazione, idintestazione2, erariodebito0) values (?, ?, ?)",
                           -1, &modulo, nullptr);
        for (const auto& m : d.moduli) {
            sqlite3_bind_int64(modulo, 1, m[0]);
            sqlite3_bind_int64(modulo, 2, m[1]);
            sqlite3_bind_text(modulo, 3, d.importo.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(modulo);
            sqlite3_reset(modulo);
        }
        sqlite3_finalize(modulo);
        if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
            stato.SkipWithError("commit non riuscito");
        stato.PauseTiming();
        sqlite3_close(db);
        stato.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteDiretto)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!prepara()) {
        std::fprintf(stderr, "impossibile preparare l'archivio di prova\n");
        return 1;
    }
    Resoconto resoconto;
    benchmark::RunSpecifiedBenchmarks(&resoconto);
    const auto importazione = resoconto.tempi.find("BM_Importazione");
    const auto diretto = resoconto.tempi.find("BM_SqliteDiretto");
    if (importazione != resoconto.tempi.end() && diretto != resoconto.tempi.end() && diretto->second > 0)
        std::printf("10.000 righe F23 su 100.000 anagrafiche: %.1f ms; gli stessi inserimenti con sqlite3: %.1f ms; "
                    "rapporto %.2f\n",
                    importazione->second, diretto->second, importazione->second / diretto->second);
    benchmark::Shutdown();
    return 0;
}
