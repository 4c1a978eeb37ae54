// Reading the import files: Mac Roman, lines, fields, and files that are not
// text; the meaning of the date and number cells.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "import/LettoreImportazione.h"
#include "import/RigheImportazione.h"
#include "import/TabellaImportazione.h"

namespace
{

using Righe = QList<QStringList>;

// Every read of the reader goes through the system and adds its bytes to
// `letti`.
void contaLetture(qint64& letti)
{
    LettoreImportazione::impostaLetturaDiProva([&letti](int fd, char* b, unsigned long n) {
        const long r = long(::read(fd, b, n));
        letti += std::max(0L, r);
        return r;
    });
}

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
        const char* motivo; // part of the refusal; nullptr: read
    };
    const Caso casi[] = {
        {QByteArray("%PDF-1.4\n1 0 obj"), "è un documento PDF"},
        {QByteArray("\x89PNG\r\n\x1a\nxxxx"), "è un'immagine PNG"},
        // A real PNG: its header chunk's length comes right after the
        // signature, with NUL bytes in it.
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33),
         "è un'immagine PNG"},
        {QByteArray("RSSMRA\0\tRossi", 13), "contiene caratteri nulli"},
        {QByteArray("RSSMRA\tRossi\t\x88\xE0\n"), nullptr},
        {QByteArray(), nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.byte.left(8).toHex().toStdString());
        const QString motivo = LettoreImportazione::motivoRifiuto(c.byte);
        if (c.motivo)
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        else
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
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
    // What is refused by what it is, before any read, is refused at once:
    // not a byte of it is read.
    qint64 letti = 0;
    contaLetture(letti);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.percorso.toStdString());
        letti = 0;
        const LettoreImportazione::Esito e = LettoreImportazione::leggiFile(c.percorso);
        if (c.percorso == fifo || c.percorso.startsWith(QLatin1String("/dev/")) || c.percorso == enorme) {
            EXPECT_EQ(letti, 0);
        }
        if (c.atteso) {
            EXPECT_TRUE(e.errore.contains(QString::fromUtf8(c.atteso))) << e.errore.toStdString();
            EXPECT_EQ(e.blocco->righe(), 0);
        } else {
            EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
            EXPECT_EQ(e.blocco->righe(), 1);
        }
    }
    LettoreImportazione::impostaLetturaDiProva({});
}

// Files no user writes: a line of more fields, or a field longer, than any
// real import file. The whole file is refused, naming its first such line
// (counted as an editor counts them) and the reason; the reading stops there.
TEST(LettoreImportazione, RigheECampiOltreIlimitiRifiutanoIlFile)
{
    using LettoreImportazione::Limiti;
    const Limiti f23 = LettoreImportazione::limitiF23();
    const Limiti f24 = LettoreImportazione::limitiF24Sempl();
    auto campiDi = [](int n, const QByteArray& valore = "v") -> QByteArray {
        QList<QByteArray> c;
        for (int k = 0; k < n; ++k)
            c << valore;
        return c.join('\t');
    };
    // A simplified F24 line whose note (field 18) has `n` bytes.
    auto conNota = [&](qsizetype n) -> QByteArray { return campiDi(17) + '\t' + QByteArray(n, 'n') + '\n'; };
    struct Caso {
        const char* nome;
        QByteArray contenuto;
        Limiti limiti;
        const char* motivo; // nullptr: read
        qint64 letturaFinoA = -1; // when refused early: at most these bytes read
    };
    const Caso casi[] = {
        {"una riga di 10 MB", QByteArray(10 << 20, 'A') + '\n', f23,
         "il campo 1 della riga 1 è più lungo di 512 caratteri", 1 << 20},
        {"una cella oltre il limite", "a\tb\n\n" + campiDi(3) + '\t' + QByteArray(513, 'x') + "\tz\n", f23,
         "il campo 4 della riga 3 è più lungo di 512 caratteri"},
        {"una cella al limite", "a\t" + QByteArray(512, 'x') + "\r\n", f23, nullptr},
        {"più campi del limite", "a\r\nb\r\n" + campiDi(257) + "\r\n", f23, "la riga 3 ha più di 256 campi"},
        {"campi al limite", campiDi(256) + '\n', f23, nullptr},
        {"30 milioni di TAB", 'x' + QByteArray(30'000'000, '\t') + '\n', f23, "la riga 1 ha più di 256 campi",
         1 << 20},
        {"la nota al suo limite", conNota(4096), f24, nullptr},
        {"la nota oltre il suo limite", conNota(4096) + conNota(4097), f24,
         "il campo 18 della riga 2 è più lungo di 4096 caratteri"},
        {"la nota lunga in un file F23", conNota(4096), f23, "il campo 18 della riga 1 è più lungo di 512 caratteri"},
        {"un altro campo lungo come la nota", QByteArray(600, 'c') + '\t' + campiDi(17) + '\n', f24,
         "il campo 1 della riga 1 è più lungo di 512 caratteri"},
        {"27 campi", campiDi(27) + '\n', f23, nullptr},
    };
    QTemporaryDir dir;
    qint64 letti = 0;
    contaLetture(letti);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString percorso = dir.filePath(QString::fromUtf8(c.nome));
        {
            QFile f(percorso);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenuto);
        }
        letti = 0;
        const LettoreImportazione::Esito e = LettoreImportazione::leggiFile(percorso, {}, c.limiti);
        if (!c.motivo) {
            EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
            EXPECT_GE(e.blocco->righe(), 1);
            continue;
        }
        EXPECT_EQ(e.errore, QStringLiteral("Il file scelto non può essere importato: ") + QString::fromUtf8(c.motivo)
                      + QStringLiteral(". Nessuna riga è stata letta."));
        EXPECT_EQ(e.blocco->righe(), 0);
        if (c.letturaFinoA >= 0) {
            EXPECT_LE(letti, c.letturaFinoA);
        }
        // The same bounds hold for content given whole.
        EXPECT_EQ(LettoreImportazione::motivoRifiuto(c.contenuto, c.limiti), e.errore);
    }
    LettoreImportazione::impostaLetturaDiProva({});
}

// A file another program writes while it is read is neither the old file
// nor the new one: it is refused, whether it grew or shrank.
TEST(LettoreImportazione, UnFileCambiatoDuranteLaLetturaVieneRifiutato)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("cambia.txt"));
    QByteArray b;
    for (int i = 0; i < 100000; ++i)
        b += "RSS" + QByteArray::number(i) + "\tRossi\tMario\n";
    const struct {
        const char* nome;
        std::function<void(QFile&)> cambia; // nullptr: left alone
    } casi[] = {
        {"invariato", nullptr},
        {"cresciuto", [](QFile& f) { f.write("RSS\tUltima riga tagliata"); }},
        {"accorciato", [&](QFile& f) { f.resize(b.size() / 2); }},
        {"riscritto uguale di lunghezza", [&](QFile& f) {
             // The same size, a later modification time.
             struct stat st {};
             ::fstat(f.handle(), &st);
             f.seek(0);
             f.write("X");
             f.flush();
             const timespec t[2] = {st.st_atim, {st.st_mtim.tv_sec + 2, st.st_mtim.tv_nsec}};
             ::futimens(f.handle(), t);
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        {
            QFile f(percorso);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
        }
        int chiamate = 0;
        LettoreImportazione::impostaLetturaDiProva([&](int fd, char* buf, unsigned long n) {
            // The other program writes after the first piece was read.
            if (chiamate++ == 1 && c.cambia) {
                QFile f(percorso);
                EXPECT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Append));
                c.cambia(f);
            }
            return long(::read(fd, buf, n));
        });
        const LettoreImportazione::Esito e = LettoreImportazione::leggiFile(percorso);
        LettoreImportazione::impostaLetturaDiProva({});
        EXPECT_GE(chiamate, 2);
        if (!c.cambia) {
            EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
            EXPECT_EQ(e.blocco->righe(), 100000);
            continue;
        }
        EXPECT_EQ(e.errore, QStringLiteral("Il file scelto è cambiato mentre veniva letto: nessuna riga è stata "
                                           "letta. Riprova quando il programma che lo scrive avrà finito."));
        EXPECT_EQ(e.blocco->righe(), 0);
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
