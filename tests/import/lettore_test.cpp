// Reading the import files: Mac Roman, lines, fields, and files that are not
// text; the meaning of the date and number cells.
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "import/LettoreImportazione.h"
#include "import/RigheImportazione.h"
#include "import/TabellaImportazione.h"

namespace
{

using Righe = QList<QStringList>;

QStringList campi(std::initializer_list<const char*> c)
{
    QStringList l;
    for (const char* s : c)
        l << QString::fromUtf8(s);
    return l;
}

TEST(LettoreImportazione, RigheECampiDiUnFile)
{
    QStringList ventisette;
    QByteArray lunga;
    for (int i = 1; i <= 27; ++i) {
        ventisette << QString::number(i);
        lunga += QByteArray::number(i) + (i < 27 ? "\t" : "");
    }
    struct Caso {
        const char* nome;
        QByteArray byte;
        Righe attese;
    };
    const Caso casi[] = {
        {"Mac Roman", QByteArray("\x88\t\x8F\t\xE0\tperch\x8E"), {campi({"à", "è", "‡", "perché"})}},
        {"UTF-8 letto come Mac Roman", QByteArray("\xC3\xA0"), {campi({"√†"})}},
        {"LF, CRLF e CR chiudono la riga", QByteArray("a\tb\nc\r\nd\re"),
         {campi({"a", "b"}), campi({"c"}), campi({"d"}), campi({"e"})}},
        {"righe vuote saltate, fine riga finale senza riga", QByteArray("\n\r\n  \t \na\n\n"), {campi({"a"})}},
        {"due TAB di fila", QByteArray("a\t\tc"), {campi({"a", "", "c"})}},
        {"spazi tolti ai bordi, tenuti dentro e virgolette", QByteArray("  Rossi  Mario \t\"X\"\t\xCA" "b\xCA"),
         {campi({"Rossi  Mario", "\"X\"", "b"})}},
        {"campi mancanti", QByteArray("a\tb"), {campi({"a", "b"})}},
        {"ventisette campi", lunga, {ventisette}},
        {"file vuoto", QByteArray(), {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(LettoreImportazione::righe(c.byte), c.attese);
    }
}

TEST(LettoreImportazione, FileCheNonSonoTestoVengonoRifiutati)
{
    struct Caso {
        QByteArray byte;
        bool rifiutato;
    };
    const Caso casi[] = {
        {QByteArray("%PDF-1.4\n1 0 obj"), true},
        {QByteArray("\x89PNG\r\n\x1a\nxxxx"), true},
        {QByteArray("RSSMRA\0\tRossi", 13), true},
        {QByteArray("RSSMRA\tRossi\t\x88\xE0\n"), false},
        {QByteArray(), false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.byte.left(8).toHex().toStdString());
        const QString motivo = LettoreImportazione::motivoRifiuto(c.byte);
        EXPECT_EQ(!motivo.isEmpty(), c.rifiutato) << motivo.toStdString();
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("modulo.txt"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.7\nRSSMRA\tRossi\n");
    f.close();
    for (const QString& percorso : {pdf, dir.filePath(QStringLiteral("manca.txt")), dir.path()}) {
        SCOPED_TRACE(percorso.toStdString());
        const LettoreImportazione::Esito e = LettoreImportazione::leggiFile(percorso);
        EXPECT_FALSE(e.errore.isEmpty());
        EXPECT_EQ(e.blocco->righe(), 0);
    }
}

TEST(LettoreImportazione, PipeDispositiviFileEnormiETroppiControlliRifiutatiSubito)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("tubo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString enorme = dir.filePath(QStringLiteral("enorme.txt"));
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(LettoreImportazione::DimensioneMassima + 1)); // sparse: no disk used
    }
    auto scrivi = [&](const char* nome, const QByteArray& b) {
        const QString p = dir.filePath(QString::fromLatin1(nome));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        return p;
    };
    // Control characters other than TAB, CR and LF: one byte in a hundred
    // is still text, two are not; random bytes are not.
    QByteArray uno(99, 'a');
    uno.insert(50, '');
    QByteArray due(98, 'a');
    due.insert(10, '');
    due.insert(60, '');
    QByteArray casuale;
    quint32 x = 12345;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245u + 12345u;
        casuale += char(((x >> 16) % 255) + 1); // no NUL
    }
    struct Caso {
        QString percorso;
        const char* atteso; // part of the message; nullptr: read
    };
    const Caso casi[] = {
        {fifo, "non è un file normale"},
        {QStringLiteral("/dev/zero"), "non è un file normale"},
        {QStringLiteral("/dev/null"), "non è un file normale"},
        {enorme, "64 MB"},
        {scrivi("uno.txt", uno), nullptr},
        {scrivi("due.txt", due), "troppi caratteri di controllo"},
        {scrivi("casuale.txt", casuale), "troppi caratteri di controllo"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.percorso.toStdString());
        QElapsedTimer t;
        t.start();
        const LettoreImportazione::Esito e = LettoreImportazione::leggiFile(c.percorso);
        EXPECT_LT(t.elapsed(), 2000);
        if (c.atteso) {
            EXPECT_TRUE(e.errore.contains(QString::fromUtf8(c.atteso))) << e.errore.toStdString();
            EXPECT_EQ(e.blocco->righe(), 0);
        } else {
            EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
            EXPECT_EQ(e.blocco->righe(), 1);
        }
    }
}

TEST(LettoreImportazione, LetturaAPezziConAvanzamentoEAnnulla)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("righe.txt"));
    QByteArray b;
    for (int i = 0; i < 300000; ++i)
        b += "RSS" + QByteArray::number(i) + "\tRossi\t\x88\r\n";
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QList<qint64> letti;
    const LettoreImportazione::Esito e = LettoreImportazione::leggiFile(percorso, [&](qint64 n, qint64 totale) {
        EXPECT_EQ(totale, b.size());
        letti << n;
        return true;
    });
    ASSERT_TRUE(e.errore.isEmpty());
    EXPECT_GT(letti.size(), 1); // in pieces
    EXPECT_TRUE(std::is_sorted(letti.begin(), letti.end()));
    EXPECT_EQ(letti.last(), b.size());
    EXPECT_EQ(e.blocco->righe(), 300000);
    EXPECT_EQ(e.blocco->colonne, 3);
    TabellaImportazione t;
    t.aggiungi(e.blocco);
    EXPECT_EQ(t.testo(299999, 0), QStringLiteral("RSS299999"));
    EXPECT_EQ(t.testo(7, 2), QStringLiteral("à"));
    EXPECT_EQ(t.testo(7, 3), QString());
    // Kept compactly: the line bytes and one offset a line, no more.
    EXPECT_LE(e.blocco->byte.size(), b.size());

    const LettoreImportazione::Esito fermato = LettoreImportazione::leggiFile(percorso, [](qint64, qint64) { return false; });
    EXPECT_TRUE(fermato.annullata);
    EXPECT_EQ(fermato.blocco->righe(), 0);
}

TEST(RigheImportazione, DateENumeriDelleCelle)
{
    struct Nascita {
        const char* testo;
        qint64 g, m, a;
    };
    const Nascita nascite[] = {
        {"05-03-1980", 5, 3, 1980}, {"05.03.1980", 5, 3, 1980}, {"5/3/1980", 5, 3, 1980},
        {"1980-03-05", 1980, 3, 5}, {"05031980", 5031980, 0, 0}, {"", 0, 0, 0},
        {"xx/03", 0, 3, 0},
    };
    for (const Nascita& n : nascite) {
        SCOPED_TRACE(n.testo);
        const RigheImportazione::Data d = RigheImportazione::dataNascita(QString::fromUtf8(n.testo));
        EXPECT_EQ(d.giorno, n.g);
        EXPECT_EQ(d.mese, n.m);
        EXPECT_EQ(d.anno, n.a);
    }
    struct Numero {
        const char* testo;
        qint64 valore;
    };
    const Numero numeri[] = {{"07", 7}, {"3", 3}, {"", 0}, {"1980", 1980}, {"3.9", 3}, {"abc", 0}, {" -4x", -4}};
    for (const Numero& n : numeri)
        EXPECT_EQ(RigheImportazione::numeroIniziale(QString::fromUtf8(n.testo)), n.valore) << n.testo;
    // Any number of digits stays within range.
    EXPECT_GT(RigheImportazione::numeroIniziale(QString(400, QLatin1Char('9'))), 0);

    EXPECT_EQ(RigheImportazione::dataVersamento(QStringLiteral("05.03.2022")), QStringLiteral("05032022"));
    EXPECT_EQ(RigheImportazione::dataVersamento(QStringLiteral("05-03/2022")), QStringLiteral("05032022"));
    EXPECT_EQ(RigheImportazione::dataVersamento(QStringLiteral("2022-03-05")), QStringLiteral("20220305"));
}

} // namespace
