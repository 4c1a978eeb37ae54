// An F23 import as the user waits for it, through the import window: the
// file of 100,000 lines read into the grid, the grid shown, every row stored
// (taxpayers looked up or created, one transaction on the worker's
// connection), into a data file that already holds 100,000 taxpayers.
// Against a floor that does the same work the simplest fast way: raw sqlite3
// reading the same file and inserting in one transaction, with the tax codes
// looked up through the same index. The two sides alternate; medians.
// Also shown: the program's peak resident memory over what it used before
// the import, against the file's size.
//
//   ./bench_importazione [--giri=5]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// The last line is "rapporto <window over the floor>".
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "app/Transazione.h"
#include "app/appoggioSQLite.h"
#include "import/ui/FinestraImportazione.h"

namespace
{

constexpr int Contribuenti = 100'000;
constexpr int Righe = 100'000;

QString codiceEsistente(int i) { return QStringLiteral("EX%1").arg(i, 8, 10, QLatin1Char('0')); }
QString codiceNuovo(int i) { return QStringLiteral("NW%1").arg(i, 8, 10, QLatin1Char('0')); }

struct Dati {
    QTemporaryDir cartella;
    QString modello; // the data file with the 100,000 taxpayers
    QString file;    // the import file
    qint64 dimensione = 0;
};

Dati& dati()
{
    static Dati d;
    return d;
}

// The data file with its taxpayers, and the file of F23 lines: half name a
// stored taxpayer, the other half one of 33,331 new ones (most on three
// lines); one line in five names a stored second taxpayer.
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

    QByteArray testo;
    for (int r = 0; r < Righe; ++r) {
        const QString primo = r % 2 == 0 ? codiceEsistente(r * 7 % Contribuenti + 1) : codiceNuovo(r % 33331);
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
        testo += campi.join(QLatin1Char('\t')).toLatin1() + "\r\n";
    }
    d.file = d.cartella.filePath(QStringLiteral("f23.txt"));
    QFile f(d.file);
    if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size())
        return false;
    d.dimensione = testo.size();
    return true;
}

// A fresh copy of the data file for each run, outside the timing.
void copiaModello()
{
    QFile::remove(appoggioSQLite::dbfile());
    QFile::copy(dati().modello, appoggioSQLite::dbfile());
}

// A field of /proc/self/status in kB.
qint64 stato(const char* campo)
{
    std::ifstream f("/proc/self/status");
    std::string riga;
    const std::string chiave = std::string(campo) + ":";
    while (std::getline(f, riga))
        if (riga.rfind(chiave, 0) == 0)
            return std::stoll(riga.substr(chiave.size()));
    return -1;
}

// Starts the peak resident memory afresh from the present.
void azzeraPicco()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

template <typename F> void attendi(F fatto)
{
    while (!fatto())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

struct Misura {
    double ms = 0;
    qint64 crescitaKb = 0;
};

// The user's wait: the file chosen, its rows in the grid on screen, then
// "Importa tabella in db" until the rows are stored.
Misura finestra()
{
    copiaModello();
    appoggioSQLite::connettidb();
    FinestraImportazione* w = FinestraImportazione::istanza();
    w->show();
    QCoreApplication::processEvents();
    QTableView* lista = w->findChild<QTableView*>(QStringLiteral("ListaInseriti"));
    auto* importa = w->findChild<QPushButton*>(QStringLiteral("PushButton1"));

    azzeraPicco();
    const qint64 prima = stato("VmRSS");
    QElapsedTimer t;
    t.start();
    w->leggi(dati().file);
    attendi([&] { return !w->inLettura(); });
    lista->viewport()->repaint();
    importa->click();
    attendi([&] { return !w->inArchiviazione(); });
    lista->viewport()->repaint();
    Misura m;
    m.ms = double(t.nsecsElapsed()) / 1e6;
    m.crescitaKb = stato("VmHWM") - prima;

    QSqlQuery q(appoggioSQLite::db());
    if (!q.exec(QStringLiteral("select count(*) from deleghef23")) || !q.next() || q.value(0).toInt() != Righe)
        std::fprintf(stderr, "importazione incompleta\n");
    q = QSqlQuery();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    appoggioSQLite::chiudi();
    return m;
}

// The floor: the file read whole, split at line ends and TABs, every tax
// code looked up through the index, new taxpayers and the forms inserted,
// one transaction.
double pavimento()
{
    copiaModello();
    const std::string percorso = appoggioSQLite::dbfile().toStdString();
    sqlite3* db = nullptr;
    sqlite3_open(percorso.c_str(), &db);
    QElapsedTimer t;
    t.start();
    std::string testo;
    {
        std::ifstream f(dati().file.toStdString(), std::ios::binary);
        testo.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt* cerca = nullptr;
    sqlite3_prepare_v2(db, "select id from intestazioni where codfisc = ? collate nocase order by id limit 1", -1,
                       &cerca, nullptr);
    sqlite3_stmt* anagrafica = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, "
                       "comunenascita, provnascita, comunedomicilio, provdomicilio, viaecivico) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &anagrafica, nullptr);
    sqlite3_stmt* modulo = nullptr;
    sqlite3_prepare_v2(db, "insert into deleghef23 (idintestazione, idintestazione2, erariodebito0) values (?, ?, ?)",
                       -1, &modulo, nullptr);
    sqlite3_stmt* massimo = nullptr;
    sqlite3_prepare_v2(db, "select max(id) from intestazioni", -1, &massimo, nullptr);
    sqlite3_step(massimo);
    sqlite3_int64 prossimo = sqlite3_column_int64(massimo, 0) + 1;
    sqlite3_finalize(massimo);

    std::vector<std::string_view> campi;
    auto id = [&](size_t da) -> sqlite3_int64 {
        const std::string_view cf = campi.size() > da ? campi[da] : std::string_view();
        if (cf.empty())
            return 0;
        sqlite3_bind_text(cerca, 1, cf.data(), int(cf.size()), SQLITE_STATIC);
        sqlite3_int64 trovato = 0;
        if (sqlite3_step(cerca) == SQLITE_ROW)
            trovato = sqlite3_column_int64(cerca, 0);
        sqlite3_reset(cerca);
        if (trovato)
            return trovato;
        const sqlite3_int64 nuovo = prossimo++;
        sqlite3_bind_int64(anagrafica, 1, nuovo);
        for (int k = 0; k < 12; ++k) {
            const std::string_view v = campi.size() > da + size_t(k) ? campi[da + size_t(k)] : std::string_view();
            if (k >= 3 && k <= 5)
                sqlite3_bind_int64(anagrafica, 2 + k, std::atoll(std::string(v).c_str()));
            else
                sqlite3_bind_text(anagrafica, 2 + k, v.data(), int(v.size()), SQLITE_STATIC);
        }
        sqlite3_step(anagrafica);
        sqlite3_reset(anagrafica);
        return nuovo;
    };
    size_t inizio = 0;
    while (inizio < testo.size()) {
        size_t fine = testo.find_first_of("\r\n", inizio);
        if (fine == std::string::npos)
            fine = testo.size();
        const std::string_view riga(testo.data() + inizio, fine - inizio);
        inizio = fine + 1;
        if (riga.empty())
            continue;
        campi.clear();
        size_t a = 0;
        for (;;) {
            const size_t tab = riga.find('\t', a);
            campi.push_back(riga.substr(a, tab == std::string_view::npos ? std::string_view::npos : tab - a));
            if (tab == std::string_view::npos)
                break;
            a = tab + 1;
        }
        const sqlite3_int64 id1 = id(0);
        const sqlite3_int64 id2 = id(12);
        const std::string_view importo = campi.size() > 24 ? campi[24] : std::string_view();
        sqlite3_bind_int64(modulo, 1, id1);
        sqlite3_bind_int64(modulo, 2, id2);
        sqlite3_bind_text(modulo, 3, importo.data(), int(importo.size()), SQLITE_STATIC);
        sqlite3_step(modulo);
        sqlite3_reset(modulo);
    }
    sqlite3_finalize(cerca);
    sqlite3_finalize(anagrafica);
    sqlite3_finalize(modulo);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "commit non riuscito\n");
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int giri = 5;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--giri="))
            giri = std::max(1, QByteArray(argv[i]).mid(7).toInt());
    if (!prepara()) {
        std::fprintf(stderr, "impossibile preparare l'archivio di prova\n");
        return 1;
    }
    std::vector<double> tempiFinestra, tempiPavimento;
    qint64 crescita = 0;
    for (int g = 0; g < giri; ++g) {
        // Alternating which side goes first.
        if (g % 2 == 0) {
            const Misura m = finestra();
            tempiFinestra.push_back(m.ms);
            crescita = std::max(crescita, m.crescitaKb);
            tempiPavimento.push_back(pavimento());
        } else {
            tempiPavimento.push_back(pavimento());
            const Misura m = finestra();
            tempiFinestra.push_back(m.ms);
            crescita = std::max(crescita, m.crescitaKb);
        }
    }
    const double f = mediana(tempiFinestra);
    const double p = mediana(tempiPavimento);
    const double mb = double(dati().dimensione) / (1024.0 * 1024.0);
    std::printf("Importazione F23 di %d righe (file di %.1f MB) su %d anagrafiche, mediana di %d giri alternati: "
                "finestra (lettura, griglia, archiviazione) %.1f ms; sqlite3 (lettura e inserimenti) %.1f ms\n",
                Righe, mb, Contribuenti, giri, f, p);
    std::printf("Memoria: picco di %.1f MB oltre quella di prima, %.2f volte il file\n", double(crescita) / 1024.0,
                double(crescita) * 1024.0 / double(dati().dimensione));
    std::printf("rapporto %.2f\n", p > 0 ? f / p : 0.0);
    return 0;
}
