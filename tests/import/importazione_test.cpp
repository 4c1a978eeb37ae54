// Storing imported rows: taxpayers matched by exact tax code or created with
// ids that follow each other, the columns of each stored form, and one
// transaction that a failure or a cancel leaves unwritten.
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <new>

#include "app/DbError.h"
#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "import/Importazione.h"

namespace
{

// Fixture for tests that compare the archive before and after an import. The row builders produce
// fields in the positions the importers read, while dump() and colonna() turn stored rows into
// text so that whole states compare as lists.
class ImportazioneProva : public BancaDatiProva
{
protected:
    void TearDown() override
    {
        // The fault is set through a static call and is not tied to one import, so it is cleared
        // here even when a test stops early; otherwise the next test's import could fail at that
        // row.
        Importazione::impostaGuastoDiProva(0);
        BancaDatiProva::TearDown();
    }

    // Every row of every table, as text.
    QStringList dump()
    {
        // Two equal dumps mean that no row was added, removed or changed in the tables the schema
        // lists. Each line starts with its table name, so equal rows of different tables stay
        // distinct.
        QStringList d;
        for (const QString& t : Schema::tabelle()) {
            QSqlQuery q(appoggioSQLite::db());
            // Ordering by id makes the dump independent of the order in which SQLite would return
            // the rows; it needs an id column in each listed table.
            EXPECT_TRUE(q.exec(QStringLiteral("select * from ") + t + QStringLiteral(" order by id")));
            while (q.next()) {
                QStringList r{t};
                // NULL is spelled out because toString() would give an empty string for it, hiding
                // the difference between a column left unset and one set to empty text.
                for (int i = 0; i < q.record().count(); ++i)
                    r << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                d << r.join(QLatin1Char('|'));
            }
        }
        return d;
    }

    // One column per row of a query, as text ("NULL" for NULL).
    QStringList colonna(const QString& query)
    {
        QStringList l;
        QSqlQuery q(appoggioSQLite::db());
        // A query that fails is reported with its text and then yields an empty list, so the
        // caller's comparison normally fails too.
        EXPECT_TRUE(q.exec(query)) << query.toStdString();
        while (q.next())
            l << (q.isNull(0) ? QStringLiteral("NULL") : q.value(0).toString());
        return l;
    }

    // Builds the twelve fields of one taxpayer. Day "07", month "3" and the empty year are
    // deliberately uneven: the first test expects them stored as 7, 3 and 0.
    static QStringList anagrafica(const QString& cf, const QString& cognome)
    {
        return {cf, cognome, QStringLiteral("Mario"), QStringLiteral("07"), QStringLiteral("3"), QString(),
                QStringLiteral("M"), QStringLiteral("Roma"), QStringLiteral("RM"), QStringLiteral("Milano"),
                QStringLiteral("MI"), QStringLiteral("Via Po 1")};
    }
    // A row has 25 fields: twelve for each taxpayer, then the amount at index 24.
    static QStringList rigaF23(const QString& cf1, const QString& cf2, const QString& importo)
    {
        QStringList r = anagrafica(cf1, QStringLiteral("Cognome ") + cf1);
        // A missing second taxpayer still takes twelve empty fields; without them the amount would
        // slide from index 24 to index 12.
        r += cf2.isEmpty() ? QStringList(12, QString()) : anagrafica(cf2, QStringLiteral("Cognome ") + cf2);
        r << importo;
        return r;
    }
    // A row has 18 fields, with the birth date at index 3, the amount at 15, the payment date at
    // 16 and the note at 17. The tests below overwrite index 15 directly, so the order matters.
    static QStringList rigaF24(const QString& cf, const QString& nascita, const QString& data)
    {
        return {cf,
                QStringLiteral("Rossi"),
                QStringLiteral("Anna"),
                nascita,
                QStringLiteral("F"),
                QStringLiteral("Pisa"),
                QStringLiteral("PI"),
                QStringLiteral("EL"),
                QStringLiteral("3918"),
                QStringLiteral("G702"),
                QStringLiteral("X"),
                QString(),
                QStringLiteral("2"),
                QStringLiteral("0101"),
                QStringLiteral("2022"),
                QStringLiteral("1.234,50"),
                data,
                QStringLiteral("nota è")};
    }
};

// Covers matching and numbering together: stored codes, codes created earlier in the same import,
// and a code repeated within one row must each lead to a single taxpayer.
TEST_F(ImportazioneProva, VenticinqueRigheF23VenticinqueModuliSenzaAnagraficheDoppie)
{
    // A taxpayer already stored, found whatever the case of its letters; a
    // longer code that contains it is not the same taxpayer.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (3, 'XRSSMRA80A01H501UX', 'Altro')"));
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (7, 'RSSMRA80A01H501U', 'Rossi')"));
    // The same code stored twice: the lower id is the one used.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (9, 'rssmra80A01H501U', 'Doppio')"));
    // A form left behind by a deleted taxpayer holds id 20: new ids start at 21.
    sql(QStringLiteral("insert into deleghef23 (id, idintestazione, idintestazione2) values (1, 20, 0)"));

    QList<QStringList> righe;
    for (int i = 0; i < 25; ++i) {
        const QString cf = QStringLiteral("NUOVO%1").arg(i % 4); // four new codes, repeated
        // The second taxpayer cycles through three cases: absent, the row's own first code in
        // lower case, and the stored code in lower case. Row i = 4 has NUOVO0 and nuovo0, so both
        // must resolve to the same new id.
        const QString cf2 = i % 3 == 0 ? QString() : (i % 3 == 1 ? cf.toLower() : QStringLiteral("rssmra80a01h501u"));
        righe << rigaF23(cf, cf2, QString::number(i) + QStringLiteral(",00"));
    }
    righe[24][0] = QString(); // no first taxpayer: the form is stored all the same
    // Index 24 is the amount field of this 25-field row; it would otherwise hold "24,00".
    righe[24][24] = QString(); // an empty amount is an empty text

    const Importazione::Esito e = Importazione::importaF23(righe);
    EXPECT_FALSE(e.annullata);
    EXPECT_EQ(e.archiviati, 25);
    EXPECT_EQ(e.saltate, 0);

    // The 25 imported forms plus the one inserted above.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 26);
    // The highest taxpayer id is 9 but a form still names 20, so numbering starts at 21. Rows i =
    // 0 to 3 bring in the four new codes in order and take 21 to 24; later rows reuse them.
    EXPECT_EQ(colonna(QStringLiteral("select id || ':' || codfisc from intestazioni order by id")),
              (QStringList{QStringLiteral("3:XRSSMRA80A01H501UX"), QStringLiteral("7:RSSMRA80A01H501U"),
                           QStringLiteral("9:rssmra80A01H501U"), QStringLiteral("21:NUOVO0"), QStringLiteral("22:NUOVO1"), QStringLiteral("23:NUOVO2"),
                           QStringLiteral("24:NUOVO3")}));
    // The stored taxpayer keeps its data; the created ones take the row's.
    EXPECT_EQ(valoreSql(QStringLiteral("select cognome from intestazioni where id = 7")).toString(), QStringLiteral("Rossi"));
    // The texts "07", "3" and "" come back as 7, 3 and 0, which shows the date parts are stored as
    // numbers and an empty part as zero.
    EXPECT_EQ(colonna(QStringLiteral("select natogg || '/' || natomm || '/' || natoaaaa || ' ' || comunedomicilio "
                                     "|| ' ' || viaecivico from intestazioni where id = 21")),
              QStringList{QStringLiteral("7/3/0 Milano Via Po 1")});
    // Each form names the taxpayers of its row.
    const QStringList moduli = colonna(QStringLiteral(
        "select idintestazione || ' ' || idintestazione2 || ' ' || erariodebito0 from deleghef23 where id > 1 order by id"));
    // An assertion that stops the test, because the lines below index up to moduli[24]. The form
    // inserted by hand has id 1 and is left out by the query.
    ASSERT_EQ(moduli.size(), 25);
    EXPECT_EQ(moduli[0], QStringLiteral("21 0 0,00"));
    EXPECT_EQ(moduli[1], QStringLiteral("22 22 1,00"));
    // Row i = 2 pairs new code NUOVO2, id 23, with the stored code in lower case. That resolves to
    // id 7, not to the duplicate with id 9.
    EXPECT_EQ(moduli[2], QStringLiteral("23 7 2,00"));
    EXPECT_EQ(moduli[4], QStringLiteral("21 21 4,00"));
    // An absent taxpayer is stored as 0. In SQLite a NULL operand makes the whole concatenation
    // NULL, so the trailing blank also proves the amount is empty text.
    EXPECT_EQ(moduli[24], QStringLiteral("0 0 "));
    // Counts forms that break either rule: the amount must be set even when empty, while the date
    // and the total, which the row does not supply, must stay NULL.
    EXPECT_EQ(colonna(QStringLiteral("select count(*) from deleghef23 where id > 1 and (erariodebito0 is null "
                                     "or delegadata is not null or totaleerariodebito is not null)")),
              QStringList{QStringLiteral("0")});
}

// Covers the single-taxpayer form: dates with different separators, a skipped row, a short row,
// and the flag that decides whether the note is printed.
TEST_F(ImportazioneProva, F24SemplificatoDateNotaERigheSenzaCodiceFiscale)
{
    // The birth date and province differ from those in the matching row below, so any overwrite of
    // a stored taxpayer would show.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, natogg, natomm, natoaaaa, provnascita) "
                       "values (5, 'BNCLRA90B41G702X', 'Bianchi', 1, 2, 1990, 'MI')"));
    QList<QStringList> righe = {
        rigaF24(QStringLiteral("VRDGNN80C05D612K"), QStringLiteral("05-03-1980"), QStringLiteral("05.03.2022")),
        rigaF24(QString(), QStringLiteral("01/01/1970"), QStringLiteral("01/01/2022")), // stores nothing
        rigaF24(QStringLiteral("bnclra90b41g702x"), QStringLiteral("07.07.1990"), QStringLiteral("2022-03-05")),
        rigaF24(QStringLiteral("vrdgnn80c05d612k"), QString(), QString()),
        {QStringLiteral("ZZZ"), QStringLiteral("Corto")}, // the missing fields are empty texts
    };
    // The second argument ends up in selstampanota of each stored form: 1 here, 0 in the import at
    // the end.
    const Importazione::Esito e = Importazione::importaF24Sempl(righe, true);
    // Five rows go in: the one without a tax code is skipped, and the short one still counts as
    // stored.
    EXPECT_EQ(e.archiviati, 4);
    EXPECT_EQ(e.saltate, 1);

    // These rows carry no residence, so those columns stay NULL; ifnull is needed because one NULL
    // would turn the whole concatenated line into NULL. The skipped row uses up no id: the new
    // taxpayers get 6 and 7.
    EXPECT_EQ(colonna(QStringLiteral("select id || ' ' || codfisc || ' ' || natogg || ' ' || natomm || ' ' || natoaaaa "
                                     "|| ' ' || provnascita || ' ' || ifnull(comunedomicilio, 'NULL') || ' ' || "
                                     "ifnull(viaecivico, 'NULL') from intestazioni order by id")),
              (QStringList{QStringLiteral("5 BNCLRA90B41G702X 1 2 1990 MI NULL NULL"),
                           QStringLiteral("6 VRDGNN80C05D612K 5 3 1980 PI NULL NULL"),
                           QStringLiteral("7 ZZZ 0 0 0  NULL NULL")}));
    // The payment date only loses its separators and is not reordered: "05.03.2022" becomes
    // 05032022 and "2022-03-05" becomes 20220305. The first and third forms share taxpayer 6,
    // since their codes differ only in case.
    EXPECT_EQ(colonna(QStringLiteral("select idintestazione || '|' || sezione0 || '|' || codtrib0 || '|' || codente0 "
                                     "|| '|' || acc0 || '|' || saldo0 || '|' || numimmob0 || '|' || rateazione0 || '|' "
                                     "|| annorif0 || '|' || debito0 || '|' || delegadata || '|' || annotazioni || '|' "
                                     "|| selstampanota from deleghef24sempl order by id")),
              (QStringList{QStringLiteral("6|EL|3918|G702|X||2|0101|2022|1.234,50|05032022|nota è|1"),
                           QStringLiteral("5|EL|3918|G702|X||2|0101|2022|1.234,50|20220305|nota è|1"),
                           QStringLiteral("6|EL|3918|G702|X||2|0101|2022|1.234,50||nota è|1"),
                           QStringLiteral("7||||||||||||1")}));
    // Columns with no counterpart in the row must be NULL rather than empty text.
    EXPECT_EQ(colonna(QStringLiteral("select count(*) from deleghef24sempl where ravv0 is not null or debito1 is not "
                                     "null or iban is not null or codfisccoobl is not null")),
              QStringList{QStringLiteral("0")});

    // The same kind of row with the flag off; the query then reads the form with the highest id,
    // which is the one just stored.
    Importazione::importaF24Sempl({rigaF24(QStringLiteral("NUOVO"), QString(), QString())}, false);
    EXPECT_EQ(valoreSql(QStringLiteral("select selstampanota from deleghef24sempl order by id desc limit 1")).toInt(), 0);
}

// The commit and a cancel from another thread are decided under one lock:
// a cancel that wins stores nothing, whatever the import does after it; one
// that comes after the commit is refused and finds the outcome stored.
// Running out of memory half-way stores nothing either.
TEST_F(ImportazioneProva, DecisioneTraCommitEAnnullamentoEMemoriaEsaurita)
{
    QList<QStringList> f23, f24;
    for (int i = 0; i < 12; ++i) {
        f23 << rigaF23(QStringLiteral("CF%1").arg(i), QString(), QStringLiteral("1,00"));
        f24 << rigaF24(QStringLiteral("CF%1").arg(i), QStringLiteral("1/1/1990"), QStringLiteral("01012022"));
    }
    using Importa = std::function<Importazione::Esito(const Importazione::Avanzamento&, Importazione::Decisione*)>;
    // Wraps both importers behind one signature so the same sequence of cancel, commit and memory
    // failure runs on each.
    const struct {
        const char* nome;
        Importa importa;
    } casi[] = {
        {"F23", [&](const Importazione::Avanzamento& a, Importazione::Decisione* d) {
             return Importazione::importaF23(Importazione::RigheTesto(f23), a, QSqlDatabase(), d);
         }},
        {"F24 semplificato", [&](const Importazione::Avanzamento& a, Importazione::Decisione* d) {
             return Importazione::importaF24Sempl(Importazione::RigheTesto(f24), false, a, QSqlDatabase(), d);
         }},
    };
    // Adds up the forms of both tables, so one running expectation serves both importers: 12 after
    // the first, 24 after the second. A form written to either table by mistake would show.
    auto moduli = [&] {
        return valoreSql(QStringLiteral("select (select count(*) from deleghef23) + (select count(*) from deleghef24sempl)"))
            .toInt();
    };
    int attesi = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Cancelled after the last row, before the commit: the import ran
        // to its end and still stored nothing.
        {
            Importazione::Decisione d;
            const Importazione::Esito e = c.importa(
                [&](int fatte) {
                    // The callback receives the number of rows done, so 12 means that every row
                    // has been processed but the commit has not yet been decided.
                    if (fatte == 12) {
                        EXPECT_TRUE(d.annulla());
                    }
                    // Returning true asks the import to go on, so the cancellation checked below
                    // can come only from the decision object.
                    return true;
                },
                &d);
            EXPECT_TRUE(e.annullata);
            EXPECT_FALSE(d.archiviata());
            EXPECT_EQ(moduli(), attesi);
        }
        // Stored: a later cancel is refused and the outcome is there.
        {
            Importazione::Decisione d;
            // An empty callback: nothing reports progress or asks to stop, and the import reaches
            // its commit.
            const Importazione::Esito e = c.importa({}, &d);
            EXPECT_FALSE(e.annullata);
            attesi += 12;
            EXPECT_EQ(moduli(), attesi);
            // The commit was decided first, so the cancel returns false and the decision still
            // holds the outcome with its 12 forms.
            EXPECT_FALSE(d.annulla());
            EXPECT_TRUE(d.archiviata());
            EXPECT_EQ(d.esito().archiviati, 12);
        }
        // Out of memory at row 7: std::bad_alloc comes out, nothing stored.
        Importazione::impostaGuastoDiProva(7, true);
        Importazione::Decisione d;
        // With true as second argument the simulated fault is std::bad_alloc; the one-argument
        // call in the next test leads to a DbError instead. The exception must reach the caller
        // unchanged.
        EXPECT_THROW(c.importa({}, &d), std::bad_alloc);
        // Cleared at once, because the next importer in the loop starts with a run that must reach
        // its last row.
        Importazione::impostaGuastoDiProva(0);
        EXPECT_EQ(moduli(), attesi);
        EXPECT_FALSE(d.archiviata());
    }
}

// Compares complete dumps around a simulated error, a cancel and a real database error, so
// taxpayers created along the way are checked as well as forms.
TEST_F(ImportazioneProva, UnGuastoOUnAnnullamentoLascianoLArchivioComEra)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'ESISTE', 'Rossi')"));
    sql(QStringLiteral("insert into deleghef23 (idintestazione, erariodebito0) values (1, '5,00')"));
    QList<QStringList> f23, f24;
    for (int i = 0; i < 25; ++i) {
        // Each row creates a new first taxpayer and reuses the stored one as second, so a partial
        // import would leave traces in both tables.
        f23 << rigaF23(QStringLiteral("CF%1").arg(i), QStringLiteral("ESISTE"), QStringLiteral("1,00"));
        f24 << rigaF24(QStringLiteral("CF%1").arg(i), QStringLiteral("1/1/1990"), QStringLiteral("01012022"));
    }
    struct Caso {
        const char* nome;
        std::function<Importazione::Esito(const Importazione::Avanzamento&)> importa;
    };
    const Caso casi[] = {
        {"F23", [&](const Importazione::Avanzamento& a) { return Importazione::importaF23(f23, a); }},
        {"F24 semplificato", [&](const Importazione::Avanzamento& a) { return Importazione::importaF24Sempl(f24, true, a); }},
    };
    // Taken once for both importers: no run inside the loop may change anything, so the same state
    // must hold throughout.
    const QStringList prima = dump();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The import fails at row 13, after twelve rows have been written inside the transaction
        // and have to be undone.
        Importazione::impostaGuastoDiProva(13);
        int ultima = 0;
        try {
            c.importa([&](int fatte) {
                ultima = fatte;
                return true;
            });
            // Reached only if the import returns normally, which would otherwise let the test pass
            // without any error having been raised.
            ADD_FAILURE() << "nessun errore";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.testo().contains(QStringLiteral("13")));
        }
        // Progress is reported after a row is done, so the last value seen is 12 and the failing
        // row 13 is never announced.
        EXPECT_EQ(ultima, 12);
        EXPECT_EQ(dump(), prima);

        // "Annulla" after the fifth row.
        Importazione::impostaGuastoDiProva(0);
        // The callback returns false when it is told that five rows are done. Unlike the fault,
        // this ends without an exception: the outcome is marked as cancelled.
        const Importazione::Esito e = c.importa([](int fatte) { return fatte < 5; });
        EXPECT_TRUE(e.annullata);
        EXPECT_EQ(dump(), prima);
    }
    // The connection is left usable: a later import is stored.
    EXPECT_EQ(Importazione::importaF23(f23).archiviati, 25);
    // The stored ESISTE plus one taxpayer for each of the 25 new codes; the second taxpayer of
    // each row is again ESISTE and adds none.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 26);

    // A real failure of the database: its own text, and the taxpayers the
    // rows created are gone with the rest.
    sql(QStringLiteral("create trigger rifiuta before insert on deleghef23 "
                       "begin select raise(abort, 'modulo rifiutato dal database'); end"));
    // A new reference state is needed, since the import just above was stored.
    const QStringList primaDelRifiuto = dump();
    try {
        // The trigger fires on the insertion of the form, when its two new taxpayers may already
        // be written; the dump below must not contain them.
        Importazione::importaF23({rigaF23(QStringLiteral("ALTRO1"), QStringLiteral("ALTRO2"), QStringLiteral("1,00"))});
        ADD_FAILURE() << "nessun errore";
    } catch (const DbError& e) {
        EXPECT_EQ(e.testo(), QStringLiteral("modulo rifiutato dal database"));
    }
    EXPECT_EQ(dump(), primaDelRifiuto);
}

// Ids are 64-bit signed integers, so 9223372036854775807 is the last one. An import that needs an
// id beyond it must fail as a whole with the numbering message, while one that creates no taxpayer
// must still succeed.
TEST_F(ImportazioneProva, AccantoAlNumeroPiuAltoRifiutaENonArchiviaNulla)
{
    const QString esaurita = appoggioSQLite::testoNumerazioneEsaurita(QStringLiteral("intestazioni"));
    EXPECT_TRUE(esaurita.startsWith(QStringLiteral("Numerazione esaurita")));
    struct Caso {
        const char* nome;
        const char* massimo;  // the largest stored taxpayer id
        QStringList nuovi;    // new tax codes of the rows
        bool rifiutata;
        const char* ultimoId; // the largest id afterwards
    };
    // In the second case NUOVO1 could still take the last number, but NUOVO2 finds none left, so
    // the whole import is refused and the highest id stays at ...806. The last case starts with
    // numbering already used up and passes because its only row names a stored taxpayer.
    const Caso casi[] = {
        {"l'ultimo numero libero", "9223372036854775806", {QStringLiteral("NUOVO1")}, false, "9223372036854775807"},
        {"uno di troppo", "9223372036854775806", {QStringLiteral("NUOVO1"), QStringLiteral("NUOVO2")}, true,
         "9223372036854775806"},
        {"nessun numero libero", "9223372036854775807", {QStringLiteral("NUOVO1")}, true, "9223372036854775807"},
        {"nessuno da creare", "9223372036854775807", {}, false, "9223372036854775807"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case sets its own highest id, so the taxpayer and any forms left by the previous
        // case go first; a leftover higher id would change the next number.
        sql(QStringLiteral("delete from intestazioni"));
        sql(QStringLiteral("delete from deleghef23"));
        sql(QStringLiteral("delete from deleghef24sempl"));
        sql(QStringLiteral("insert into intestazioni (id, codfisc) values (%1, 'ESISTE')").arg(QString::fromLatin1(c.massimo)));
        // The first row always names the stored taxpayer. In the refused cases it is a row that
        // could be stored on its own, so an unchanged dump shows that it too was undone.
        QList<QStringList> f23 = {rigaF23(QStringLiteral("ESISTE"), QString(), QStringLiteral("1,00"))};
        QList<QStringList> f24 = {rigaF24(QStringLiteral("ESISTE"), QString(), QString())};
        for (const QString& cf : c.nuovi) {
            f23 << rigaF23(cf, QString(), QStringLiteral("1,00"));
            f24 << rigaF24(cf, QString(), QString());
        }
        // Runs both importers from the same starting state; the deletions at the end of each pass
        // restore it.
        for (int famiglia = 0; famiglia < 2; ++famiglia) {
            const QStringList prima = dump();
            try {
                const Importazione::Esito e = famiglia == 0 ? Importazione::importaF23(f23)
                                                            : Importazione::importaF24Sempl(f24, false);
                EXPECT_FALSE(c.rifiutata);
                // Both lists are built side by side and have equal length, so the size of f23
                // serves for either importer.
                EXPECT_EQ(e.archiviati, f23.size());
                EXPECT_EQ(valoreSql(QStringLiteral("select max(id) from intestazioni")).toString(),
                          QString::fromLatin1(c.ultimoId));
                // Adding one to the largest 64-bit id could wrap round to a negative number, which
                // the maximum checked above would not reveal.
                EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni where id < 0")).toInt(), 0);
            } catch (const DbError& e) {
                EXPECT_TRUE(c.rifiutata) << e.testo().toStdString();
                // A DbError alone is not enough: the text must be the numbering message, so an
                // unrelated database failure does not count as the expected refusal.
                EXPECT_EQ(e.testo(), esaurita);
                EXPECT_EQ(dump(), prima);
            }
            // Forms still naming a deleted taxpayer's id keep it in use.
            sql(QStringLiteral("delete from intestazioni where codfisc <> 'ESISTE'"));
            // After the first case the F23 form names id ...807. If it stayed, the second importer
            // would find no free number and refuse a case that has to succeed.
            sql(QStringLiteral("delete from deleghef23"));
            sql(QStringLiteral("delete from deleghef24sempl"));
        }
    }
}

// Checks how many amounts cannot be read and which rows they are on. Rows are numbered from 1 in
// the order given, skipped ones included.
TEST_F(ImportazioneProva, ImportiNonValidiContatiConLeRighe)
{
    struct Caso {
        QStringList importi;
        int nonValidi;
        QList<qsizetype> righe;
    };
    // A comma or dot decimal, a negative amount, an empty field and blanks alone are accepted;
    // letters and a space inside the number are not. In the last case all 7 are counted but only
    // the first five rows are listed, so the count must not be taken from the length of the list.
    const Caso casi[] = {
        {{QStringLiteral("1.234,56"), QString(), QStringLiteral("12.50"), QStringLiteral("-3,00")}, 0, {}},
        {{QStringLiteral("1,00"), QStringLiteral("abc"), QStringLiteral("  "), QStringLiteral("1 000,00")}, 2, {2, 4}},
        {QStringList(7, QStringLiteral("x")), 7, {1, 2, 3, 4, 5}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.importi.join(QLatin1Char('|')).toStdString());
        QList<QStringList> f23, f24;
        for (const QString& importo : c.importi) {
            f23 << rigaF23(QStringLiteral("CF1"), QString(), importo);
            QStringList r = rigaF24(QStringLiteral("CF1"), QString(), QString());
            // Index 15 is the amount field of the 18-field row.
            r[15] = importo;
            f24 << r;
        }
        // A row without a tax code stores nothing and is not counted.
        QStringList saltata = rigaF24(QString(), QString(), QString());
        saltata[15] = QStringLiteral("zzz");
        // Placed first so that it moves every other row down by one without adding to the count.
        f24.prepend(saltata);
        const Importazione::Esito a = Importazione::importaF23(f23);
        EXPECT_EQ(a.importiNonValidi, c.nonValidi);
        EXPECT_EQ(a.righeImportiNonValidi, c.righe);
        const Importazione::Esito b = Importazione::importaF24Sempl(f24, false);
        EXPECT_EQ(b.importiNonValidi, c.nonValidi);
        QList<qsizetype> spostate;
        // The skipped row still takes a number, so the F23 rows 2 and 4 are expected as 3 and 5
        // here.
        for (qsizetype r : c.righe)
            spostate << r + 1;
        EXPECT_EQ(b.righeImportiNonValidi, spostate);
    }
}

} // namespace
