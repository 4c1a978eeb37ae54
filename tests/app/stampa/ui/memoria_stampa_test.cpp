// The forms' page images weigh well over a hundred megabytes once decoded:
// they are kept only while a print or a batch runs, and the program's
// resident memory after printing every family comes back to within 20 MB of
// what it was before. Measured in the normal build only (the sanitizers keep
// freed memory aside on purpose).
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Immagini.h"
#include "app/ui/StampaListaUi.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "common/Fixture.h"
#include "forms/f23/ui/RegistraF23.h"
#include "forms/f24/ui/RegistraF24.h"
#include "forms/f24elements/ui/RegistraF24EI.h"
#include "forms/f24simplified/ui/RegistraF24Sempl.h"
#include "lists/ui/StampaTutti.h"

namespace {

// Resident memory of this process, in bytes, from /proc/self/statm.
qint64 memoriaResidente()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> campi = f.readAll().simplified().split(' ');
    return campi.size() > 1 ? campi[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

constexpr qint64 MB = 1024 * 1024;

} // namespace

class MemoriaStampa : public BancaDatiProva {};

TEST_F(MemoriaStampa, DopoAverStampatoOgniFamigliaLaMemoriaTornaEntro20MB)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "memory bounds are measured in the normal build";
#endif
    registraModuloF23();
    registraModuloF24();
    registraModuloF24EI();
    registraModuloF24Sempl();
    StampaLista::GeneraFormatoDiStampa();
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA70C05H501U', 'Rossi')"));
    const char* tabelle[] = {"deleghef24", "deleghef23", "deleghef24sempl", "deleghef24eid"};
    for (const char* t : tabelle)
        sql(QStringLiteral("insert into %1 (id, idintestazione, delegadata) values (1, 1, '16022024'), "
                           "(2, 1, '17022024')")
                .arg(QString::fromLatin1(t)));
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    LavoroStampa::Opzioni pdf;
    pdf.filePdf = cartella.filePath(QStringLiteral("lotto.pdf"));

    const qint64 prima = memoriaResidente();
    ASSERT_GT(prima, 0);
    qint64 durante = 0;
    int pagineDurante = 0;
    const StampaTutti::Esecutore esegui = [&](const LavoroStampa::Lavoro& l, const LavoroStampa::Opzioni& o) {
        const LavoroStampa::Esito e = LavoroStampa::esegui(l, o);
        // Between the jobs of a batch the pages stay decoded.
        durante = std::max(durante, memoriaResidente());
        pagineDurante = std::max(pagineDurante, Immagini::pagineDecodificate());
        return e;
    };
    for (const char* t : tabelle) {
        const StampaTutti::Risultato r = StampaTutti::esegui(nullptr, QString::fromLatin1(t), QString(), pdf, esegui);
        ASSERT_EQ(r.stato, StampaTutti::Risultato::Completato) << t << ": " << seam->messaggi.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.stampati, 2) << t;
        EXPECT_EQ(Immagini::pagineDecodificate(), 0) << t;
    }
    const qint64 dopo = memoriaResidente();
    std::cout << "memoria residente: prima " << prima / MB << " MB, durante la stampa fino a " << durante / MB
              << " MB, dopo " << dopo / MB << " MB" << std::endl;
    // The measure sees the pages while they are held...
    EXPECT_EQ(pagineDurante, 3);
    EXPECT_GT(durante - prima, 30 * MB);
    // ...and their memory given back afterwards.
    EXPECT_LT(dopo - prima, 20 * MB);
}
