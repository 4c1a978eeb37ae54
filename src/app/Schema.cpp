/*
 * Keeps the table layouts of the data file as column lists and derives the rest from them: the
 * CREATE statements of a new file, the upgrade of an older one and the check that a file holds no
 * foreign object. layout() builds the current lists once, and colonne() is the way to them. An
 * upgrade compares the columns found in the file with the changes in passi() and applies those
 * lacking, in order, in one transaction. The lists ending in Base, the current lists and passi()
 * describe the same history, so a new column must be entered both in the current list and as a
 * step.
 */
#include "app/Schema.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

#include "app/Transazione.h"

namespace Schema {
namespace {

using Lista = std::vector<Colonna>;

// The default type matters beyond creation: tabellaDiBrivon() compares the type word in the file
// with the one given here.
void aggiungi(Lista& l, const QString& nome, const char* tipo = "varchar")
{
    l.push_back({nome, QString::fromLatin1(tipo)});
}

// Block-wise numbered group: all rows of one field, then the next field.
void gruppo(Lista& l, std::initializer_list<const char*> campi, int righe)
{
    // The fields {"a", "b"} with 2 rows give a0, a1, b0, b1. The five erario fields of deleghef24
    // with 6 rows give 30 columns, all erariocodicetributo first.
    for (const char* c : campi)
        for (int r = 0; r < righe; ++r)
            aggiungi(l, QString::fromLatin1(c) + QString::number(r));
}

Lista intestazioni()
{
    Lista l;
    aggiungi(l, QStringLiteral("id"), "integer");
    aggiungi(l, QStringLiteral("codfisc"));
    aggiungi(l, QStringLiteral("cognome"));
    aggiungi(l, QStringLiteral("nome"));
    aggiungi(l, QStringLiteral("natogg"), "integer");
    aggiungi(l, QStringLiteral("natomm"), "integer");
    aggiungi(l, QStringLiteral("natoaaaa"), "integer");
    for (const char* c : {"sesso", "comunenascita", "provnascita", "comunedomicilio", "provdomicilio", "viaecivico"})
        aggiungi(l, QString::fromLatin1(c));
    return l;
}

// Without `conIban` this is the layout before upgrade step 2. iban stands last because ALTER TABLE
// ADD puts a new column at the end, and new and upgraded files must agree.
Lista banche(bool conIban)
{
    Lista l;
    aggiungi(l, QStringLiteral("id"), "integer");
    for (const char* c : {"nome", "agenzia", "prov", "abi", "cab", "cc"})
        aggiungi(l, QString::fromLatin1(c));
    if (conIban)
        aggiungi(l, QStringLiteral("iban"));
    return l;
}

// The four columns that open each deleghef24 table; idintestazione is the link that indici()
// covers in all of them.
void testaF24(Lista& l)
{
    aggiungi(l, QStringLiteral("id"), "integer");
    aggiungi(l, QStringLiteral("idintestazione"), "integer");
    aggiungi(l, QStringLiteral("codfisccoobl"));
    aggiungi(l, QStringLiteral("codiceidentificativo"));
}

void semplici(Lista& l, std::initializer_list<const char*> campi)
{
    for (const char* c : campi)
        aggiungi(l, QString::fromLatin1(c));
}

// deleghef24 up to `conto`/`annotazioni`, i.e. the layout of the oldest files.
Lista deleghef24Base()
{
    Lista l;
    testaF24(l);
    gruppo(l, {"erariocodicetributo", "erariorateazione", "erarioanno", "erariodebito", "erariocredito"}, 6);
    gruppo(l, {"inpscodicesede", "inpscausale", "inpsmatricola", "inpsda", "inpsa", "inpsdebito", "inpscredito"}, 4);
    gruppo(l, {"regionicodice", "regionicodicetributo", "regionirateazione", "regionianno", "regionidebito", "regionicredito"}, 4);
    gruppo(l, {"localicodente", "localiravv", "localivaria", "localiacc", "localisaldo", "localinimm",
               "localicodicetributo", "localirateazione", "localianno", "localidebito", "localicredito"}, 4);
    aggiungi(l, QStringLiteral("localidetrazioneici"));
    gruppo(l, {"altricodsede", "altrinumeroass", "altriccass", "altrinumerorif", "altricaus", "altridebito", "altricredito"}, 3);
    aggiungi(l, QStringLiteral("altricodente"));
    // These are single columns, not further rows of the group above: that one ends at
    // altricodsede2, so altricodsede20 does not clash with it.
    semplici(l, {"altricodsede20", "altricodsede21", "altricausale0", "altricausale1", "altricodpos0", "altricodpos1",
                 "altrida0", "altrida1", "altria0", "altria1", "altridebito20", "altridebito21", "altricredito20",
                 "altricredito21"});
    semplici(l, {"delegairrevocabile", "delegaagenzia", "delegaprovincia", "delegadata", "totalecomplessivo", "abi",
                 "cab", "conto", "annotazioni"});
    return l;
}

// The columns after the base are listed in the order in which steps 1, 2, 6 and 7 add them. A new
// one belongs at the end, with a step of its own; put elsewhere, it would stand in different
// places in new and upgraded files.
Lista deleghef24()
{
    Lista l = deleghef24Base();
    semplici(l, {"abirisc", "cabrisc", "iban", "idoperaz", "erariocodiceufficio", "erariocodiceatto"});
    return l;
}

// The first 146 columns, from id to iban: what upgrade step 3 creates.
Lista deleghef24semplBase()
{
    Lista l;
    testaF24(l);
    // Here the row is the outer loop, unlike gruppo(): sezione0 to credito0, then sezione1 and so
    // on. 4 columns of the head, 10 times 13 and the 12 below make the 146.
    for (int n = 0; n < 10; ++n)
        for (const char* c : {"sezione", "codtrib", "codente", "ravv", "immob", "acc", "saldo", "numimmob",
                              "rateazione", "annorif", "detrazione", "debito", "credito"})
            aggiungi(l, QString::fromLatin1(c) + QString::number(n));
    semplici(l, {"delegairrevocabile", "delegaagenzia", "delegaprovincia", "delegadata", "totalecomplessivo", "abi",
                 "cab", "conto", "annotazioni", "abirisc", "cabrisc", "iban"});
    return l;
}

Lista deleghef24sempl()
{
    Lista l = deleghef24semplBase();
    aggiungi(l, QStringLiteral("idoperaz"));
    aggiungi(l, QStringLiteral("selstampanota"), "boolean");
    return l;
}

// The first 158 columns: what upgrade step 8 creates.
Lista deleghef24eidBase()
{
    Lista l;
    testaF24(l);
    // Row by row again: 4 columns of the head, 28 times 5, then 13 and selstampanota make the 158.
    for (int n = 0; n < 28; ++n)
        for (const char* c : {"tipo", "elementi", "codice", "anno", "importo"})
            aggiungi(l, QString::fromLatin1(c) + QString::number(n));
    semplici(l, {"delegairrevocabile", "delegaagenzia", "delegaprovincia", "delegadata", "totalecomplessivo", "abi",
                 "cab", "conto", "annotazioni", "abirisc", "cabrisc", "iban", "idoperaz"});
    aggiungi(l, QStringLiteral("selstampanota"), "boolean");
    return l;
}

Lista deleghef24eid()
{
    Lista l = deleghef24eidBase();
    semplici(l, {"codiceufficio", "codiceatto"});
    return l;
}

// Without `conRiscossione` this is the layout before upgrade step 1, which adds abirisc and
// cabrisc at the end. idintestazione2 is a second link, with its own index in indici().
Lista deleghef23(bool conRiscossione)
{
    Lista l;
    aggiungi(l, QStringLiteral("id"), "integer");
    aggiungi(l, QStringLiteral("idintestazione"), "integer");
    aggiungi(l, QStringLiteral("idintestazione2"), "integer");
    semplici(l, {"estremicodiceufficio", "estremisubcodice", "estremicodiceterritoriale", "estremicontenzioso",
                 "estremicausale", "estremianno", "estreminumero"});
    gruppo(l, {"erariocodicetributo", "erariorateazione", "erariodebito", "erariocoddest"}, 8);
    semplici(l, {"totaleerariodebitolettere", "concessionariodi", "delegairrevocabile", "delegaagenzia",
                 "delegaprovincia", "delegadata", "delegariferimento", "totaleerariodebito", "abi", "cab", "conto",
                 "annotazioni"});
    if (conRiscossione)
        semplici(l, {"abirisc", "cabrisc"});
    return l;
}

// Gives for instance "CREATE TABLE banche (id integer, nome varchar, ..., PRIMARY KEY(id))". An
// integer column that is the whole primary key is SQLite's rowid itself: it is never NULL and
// needs no separate index. tabellaDiBrivon() accepts just this shape, so a constraint or default
// added here must be allowed there too.
QString creazione(const QString& tabella, const Lista& l)
{
    QStringList parti;
    for (const Colonna& c : l)
        parti << c.nome + QLatin1Char(' ') + c.tipo;
    return QStringLiteral("CREATE TABLE ") + tabella + QStringLiteral(" (") + parti.join(QStringLiteral(", "))
        + QStringLiteral(", PRIMARY KEY(id))");
}

const QHash<QString, Lista>& layout()
{
    // Built at the first call and never changed afterwards, which is why colonne() can hand out
    // references into it. The keys must be the names in tabelle().
    static const QHash<QString, Lista> h = {
        {QStringLiteral("intestazioni"), intestazioni()},
        {QStringLiteral("deleghef24"), deleghef24()},
        {QStringLiteral("deleghef24sempl"), deleghef24sempl()},
        {QStringLiteral("deleghef24eid"), deleghef24eid()},
        {QStringLiteral("deleghef23"), deleghef23(true)},
        {QStringLiteral("banche"), banche(true)},
    };
    return h;
}

// Runs one statement. The callers open a Transazione first and commit after their last statement,
// so a throw from here skips the commit.
void esegui(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(Transazione::testoErrore(q.lastError()), q.lastError().nativeErrorCode());
}

} // namespace

// Each pair is the index name and what follows ON. A changed definition under an old name would
// not reach existing files: IF NOT EXISTS and indiciMancanti() look at the name only, and
// oggettoEstraneo() would then report the older index as foreign. The first index carries NOCASE
// because SQLite uses an index only for comparisons with the same collation.
const std::vector<std::pair<QString, QString>>& indici()
{
    // Lookups and links: the tax-code match, each form table's taxpayer link,
    // and the sort columns of the taxpayer and bank lists.
    static const std::vector<std::pair<QString, QString>> i = {
        {QStringLiteral("intestazioni_codfisc"), QStringLiteral("intestazioni(codfisc COLLATE NOCASE)")},
        {QStringLiteral("intestazioni_cognome"), QStringLiteral("intestazioni(cognome)")},
        {QStringLiteral("deleghef24_idintestazione"), QStringLiteral("deleghef24(idintestazione)")},
        {QStringLiteral("deleghef24sempl_idintestazione"), QStringLiteral("deleghef24sempl(idintestazione)")},
        {QStringLiteral("deleghef24eid_idintestazione"), QStringLiteral("deleghef24eid(idintestazione)")},
        {QStringLiteral("deleghef23_idintestazione"), QStringLiteral("deleghef23(idintestazione)")},
        {QStringLiteral("deleghef23_idintestazione2"), QStringLiteral("deleghef23(idintestazione2)")},
        {QStringLiteral("banche_nome"), QStringLiteral("banche(nome)")},
    };
    return i;
}

namespace {
// Opens no transaction, so that aggiornaDatabase() can run it inside its own. All the indexed
// tables must exist by then, or CREATE INDEX fails.
void eseguiIndici(QSqlDatabase& db)
{
    for (const auto& [nome, su] : indici())
        esegui(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + nome + QStringLiteral(" ON ") + su);
}
} // namespace

void creaIndici(QSqlDatabase db)
{
    Transazione t(db);
    eseguiIndici(db);
    t.commit();
}

const QStringList& tabelle()
{
    static const QStringList t = {QStringLiteral("intestazioni"), QStringLiteral("deleghef24"),
                                  QStringLiteral("deleghef24sempl"), QStringLiteral("deleghef24eid"),
                                  QStringLiteral("deleghef23"), QStringLiteral("banche")};
    return t;
}

// The comparison is exact and the names are in lower case, so a name read from a file must be
// lowered first.
bool tabellaValida(const QString& nome) { return tabelle().contains(nome); }

// An unknown table has no columns, so the answer is false for it as well.
bool colonnaValida(const QString& tabella, const QString& nome)
{
    for (const Colonna& c : colonne(tabella))
        if (c.nome == nome)
            return true;
    return false;
}

const std::vector<Colonna>& colonne(const QString& tabella)
{
    // Static because a reference to it is returned for an unknown table.
    static const Lista vuota;
    auto it = layout().find(tabella);
    return it == layout().end() ? vuota : *it;
}

QStringList nomiColonne(const QString& tabella)
{
    QStringList n;
    for (const Colonna& c : colonne(tabella))
        n << c.nome;
    return n;
}

// `tabella` must be one of tabelle(): for another name the column list is empty and the text, "(,
// PRIMARY KEY(id))", is not valid SQL.
QString istruzioneCreazione(const QString& tabella) { return creazione(tabella, colonne(tabella)); }

// Tables come before indexes, since an index can be created only on a table that is there.
QStringList istruzioniNuovoArchivio()
{
    QStringList r;
    for (const QString& tab : tabelle())
        r << istruzioneCreazione(tab);
    for (const auto& [nome, su] : indici())
        r << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + nome + QStringLiteral(" ON ") + su;
    return r;
}

// For a file without these tables: CREATE TABLE has no IF NOT EXISTS here, so one that is already
// there makes the whole creation throw before the commit.
void creaTabelle(QSqlDatabase db)
{
    Transazione t(db);
    for (const QString& istruzione : istruzioniNuovoArchivio())
        esegui(db, istruzione);
    t.commit();
}

// Creates the four oldest tables in the layout that precedes step 1, without indexes. From this
// state aggiornaDatabase() applies all nine steps.
void creaTabelleVersionePrecedente(QSqlDatabase db)
{
    Transazione t(db);
    esegui(db, creazione(QStringLiteral("intestazioni"), intestazioni()));
    esegui(db, creazione(QStringLiteral("deleghef24"), deleghef24Base()));
    esegui(db, creazione(QStringLiteral("deleghef23"), deleghef23(false)));
    esegui(db, creazione(QStringLiteral("banche"), banche(false)));
    t.commit();
}

namespace {

// One change of an upgrade step: a column added to a table that exists and
// lacks it, or a table created when it does not exist at all.
struct Modifica {
    QString tabella;
    QString colonna; // empty: create the table
    QString tipo;
    // Read only when `colonna` is empty; colonnaNuova() leaves it empty.
    Lista creazione; // layout for a created table
};

// The changes of a step are tested one by one, so a step that a file holds in part is completed,
// and it counts once however many of its changes were needed.
struct Passo {
    std::vector<Modifica> modifiche;
};

// `tipo` must be the type the current layout gives the column, or tabellaDiBrivon() refuses the
// upgraded table.
Modifica colonnaNuova(const char* tabella, const char* colonna, const char* tipo = "varchar")
{
    return {QString::fromLatin1(tabella), QString::fromLatin1(colonna), QString::fromLatin1(tipo), {}};
}

Modifica tabellaNuova(const char* tabella, const Lista& l)
{
    return {QString::fromLatin1(tabella), QString(), QString(), l};
}

// The nine steps, in the order that gives every table its columns in the
// current order.
const std::vector<Passo>& passi()
{
    // Since each ADD goes to the end, the order of the steps is the order of the columns:
    // deleghef24 gets abirisc and cabrisc (step 1), iban (2), idoperaz (6) and the two erario
    // codes (7), just as deleghef24() lists them. Steps 3 and 8 create the base layouts, so that
    // steps 4, 5 and 9 find their columns still lacking.
    static const std::vector<Passo> p = {
        {{colonnaNuova("deleghef23", "abirisc"), colonnaNuova("deleghef23", "cabrisc"),
          colonnaNuova("deleghef24", "abirisc"), colonnaNuova("deleghef24", "cabrisc")}},
        {{colonnaNuova("deleghef24", "iban"), colonnaNuova("banche", "iban")}},
        {{tabellaNuova("deleghef24sempl", deleghef24semplBase())}},
        {{colonnaNuova("deleghef24sempl", "idoperaz")}},
        {{colonnaNuova("deleghef24sempl", "selstampanota", "boolean")}},
        {{colonnaNuova("deleghef24", "idoperaz")}},
        {{colonnaNuova("deleghef24", "erariocodiceufficio"), colonnaNuova("deleghef24", "erariocodiceatto")}},
        {{tabellaNuova("deleghef24eid", deleghef24eidBase())}},
        {{colonnaNuova("deleghef24eid", "codiceufficio"), colonnaNuova("deleghef24eid", "codiceatto")}},
    };
    return p;
}

} // namespace

QStringList colonneNelFile(QSqlDatabase db, const QString& tabella)
{
    QStringList c;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("pragma table_info(") + tabella + QLatin1Char(')')))
        throw DbError(Transazione::testoErrore(q.lastError()), q.lastError().nativeErrorCode());
    while (q.next())
        c << q.value(1).toString().toLower();
    return c;
}

namespace {

// `c` holds the columns the file has now. Since the file itself decides, with no version number
// kept, an upgrade run again finds nothing to do.
bool daApplicare(const QStringList& c, const Modifica& m)
{
    if (m.colonna.isEmpty())
        return c.isEmpty();
    // A column is added only to a table that is there.
    return !c.isEmpty() && !c.contains(m.colonna);
}

// Reads the file afresh for each change, because an earlier one of the same run may have altered
// the table: step 4 must see the deleghef24sempl that step 3 has just created.
bool daApplicare(QSqlDatabase& db, const Modifica& m)
{
    return daApplicare(colonneNelFile(db, m.tabella), m);
}

bool passoDaApplicare(const QHash<QString, QStringList>& colonne, const Passo& p)
{
    // A table missing from the hash yields an empty list, which daApplicare() reads as a table
    // that is not there.
    for (const Modifica& m : p.modifiche)
        if (daApplicare(colonne.value(m.tabella), m))
            return true;
    return false;
}

} // namespace

QHash<QString, QStringList> colonneDelFile(QSqlDatabase db)
{
    QHash<QString, QStringList> c;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select lower(m.name), lower(p.name) from sqlite_master m "
                               "join pragma_table_info(m.name) p where m.type = 'table' order by m.name, p.cid")))
        throw DbError(Transazione::testoErrore(q.lastError()), q.lastError().nativeErrorCode());
    while (q.next())
        c[q.value(0).toString()] << q.value(1).toString();
    return c;
}

namespace {
bool indiciMancanti(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // When the names cannot be read the answer is "missing", so aggiornaDatabase() goes on to its
    // transaction instead of returning early.
    if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'index'")))
        return true;
    QSet<QString> presenti;
    while (q.next())
        presenti.insert(q.value(0).toString());
    for (const auto& i : indici())
        if (!presenti.contains(i.first))
            return true;
    return false;
}
} // namespace

// Judges the file as it stands, before any step. With the four oldest tables it counts 6: steps 4,
// 5 and 9 add columns to tables that are not there yet, while aggiornaDatabase() reaches them
// after creating the tables and returns 9. Zero does mean that no step has anything to do.
int passiDaApplicare(QSqlDatabase db)
{
    const QHash<QString, QStringList> colonne = colonneDelFile(db);
    int n = 0;
    for (const Passo& p : passi())
        if (passoDaApplicare(colonne, p))
            ++n;
    return n;
}

int aggiornaDatabase(QSqlDatabase db)
{
    // Nothing to do reads only, and takes no write lock.
    if (passiDaApplicare(db) == 0 && !indiciMancanti(db))
        return 0;
    // One transaction spans all steps and indexes; the commit comes last, so an error in any
    // statement leaves it undone.
    Transazione t(db);
    int applicati = 0;
    for (const Passo& p : passi()) {
        bool applicato = false;
        for (const Modifica& m : p.modifiche) {
            // Tested inside the loop and not in advance, since the changes before this one may
            // decide the answer.
            if (!daApplicare(db, m))
                continue;
            applicato = true;
            if (m.colonna.isEmpty())
                esegui(db, creazione(m.tabella, m.creazione));
            else
                esegui(db, QStringLiteral("ALTER TABLE ") + m.tabella + QStringLiteral(" ADD ") + m.colonna
                               + QLatin1Char(' ') + m.tipo);
        }
        if (applicato)
            ++applicati;
    }
    // The indexes of the lookups and lists change no table layout.
    eseguiIndici(db);
    t.commit();
    // Counts steps only: a file that lacked nothing but indexes gets them and still returns 0.
    return applicati;
}

namespace {

// The words of an SQL text, identifiers and keywords in lower case, every
// other character a word of its own; blanks separate words.
QStringList parole(const QString& sql)
{
    // "CREATE INDEX banche_nome ON banche(nome)" gives create, index, banche_nome, on, banche, (,
    // nome, ). Two texts that differ only in blanks or letter case thus compare equal. A quote is
    // a word of its own, so "id" in quotes gives three words and does not match a plain id.
    QStringList p;
    QString corrente;
    for (const QChar c : sql) {
        const bool lettera = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        if (lettera) {
            corrente += c.toLower();
            continue;
        }
        // Closes the word before the character that ended it is added, and empties `corrente` for
        // the next one.
        if (!corrente.isEmpty())
            p << std::exchange(corrente, QString());
        if (!c.isSpace())
            p << QString(c);
    }
    if (!corrente.isEmpty())
        p << corrente;
    return p;
}

// Whether `sql` creates the table `tabella` as Brivon does: "CREATE TABLE",
// the name, then column definitions (name and type only, each a column of
// the current layout with its type, none twice, `id` among them) and the one
// constraint PRIMARY KEY(id), and nothing after the closing parenthesis.
bool tabellaDiBrivon(const QString& tabella, const QString& sql)
{
    const QStringList w = parole(sql);
    // The size is tested first, so that the fixed positions below and the cut of `corpo` stay
    // within the list.
    if (w.size() < 6 || w[0] != QLatin1String("create") || w[1] != QLatin1String("table") || w[2] != tabella
        || w[3] != QLatin1String("(") || w.last() != QLatin1String(")"))
        return false;
    QHash<QString, QString> tipi;
    for (const Colonna& c : colonne(tabella))
        tipi.insert(c.nome, c.tipo);
    QSet<QString> viste;
    bool chiave = false;
    // Drops the four opening words and the closing parenthesis.
    const QStringList corpo = w.mid(4, w.size() - 5);
    QStringList definizione;
    // Ends one definition, at a comma or at the end of the body. An empty definition, as between
    // two commas, fits neither form and is refused.
    const auto chiudi = [&]() {
        // An unknown column has the empty type in `tipi`, which no word equals, so it is refused.
        // "id integer primary key" has four words and fails too.
        if (definizione.size() == 2 && tipi.value(definizione[0]) == definizione[1] && !viste.contains(definizione[0])) {
            viste.insert(definizione[0]);
        } else if (!chiave && definizione == QStringList{QStringLiteral("primary"), QStringLiteral("key"),
                                                          QStringLiteral("("), QStringLiteral("id"), QStringLiteral(")")}) {
            // PRIMARY KEY(id, nome) never gets here: the comma inside it cuts the definition
            // short, and the piece matches nothing.
            chiave = true;
        } else {
            return false;
        }
        definizione.clear();
        return true;
    };
    for (const QString& parola : corpo) {
        if (parola == QLatin1String(",")) {
            if (!chiudi())
                return false;
        } else {
            definizione << parola;
        }
    }
    // No comma follows the last definition, so chiudi() must run before `chiave` and `viste` are
    // looked at. Of the columns only id is required: a table from before an upgrade lacks some and
    // is still accepted.
    return chiudi() && chiave && viste.contains(QStringLiteral("id"));
}

} // namespace

// Returns the first object that is neither the program's nor SQLite's own, as an Italian phrase
// with its article ("la vista x") ready for a message, or an empty text when there is none.
QString oggettoEstraneo(QSqlDatabase db)
{
    QHash<QString, QStringList> indiciBrivon;
    // Without IF NOT EXISTS, because SQLite leaves those words out of the text it stores.
    for (const auto& [nome, su] : indici())
        indiciBrivon.insert(nome, parole(QStringLiteral("CREATE INDEX ") + nome + QStringLiteral(" ON ") + su));
    // SQLite's own tables, as SQLite itself writes them.
    static const QHash<QString, QString> tabelleSqlite = {
        {QStringLiteral("sqlite_sequence"), QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)")},
        {QStringLiteral("sqlite_stat1"), QStringLiteral("CREATE TABLE sqlite_stat1(tbl,idx,stat)")},
        {QStringLiteral("sqlite_stat2"), QStringLiteral("CREATE TABLE sqlite_stat2(tbl,idx,sampleno,sample)")},
        {QStringLiteral("sqlite_stat3"), QStringLiteral("CREATE TABLE sqlite_stat3(tbl,idx,neq,nlt,ndlt,sample)")},
        {QStringLiteral("sqlite_stat4"), QStringLiteral("CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)")},
    };

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select type, lower(name), lower(tbl_name), sql from sqlite_master")))
        throw DbError(Transazione::testoErrore(q.lastError()), q.lastError().nativeErrorCode());
    while (q.next()) {
        const QString tipo = q.value(0).toString();
        const QString nome = q.value(1).toString();
        const QString sql = q.value(3).toString();
        if (tipo == QLatin1String("table")) {
            // A table with one of the program's names must pass the check of its columns; any
            // other must be one of SQLite's own, word for word.
            if (tabellaValida(nome) ? tabellaDiBrivon(nome, sql)
                                    : tabelleSqlite.contains(nome) && parole(sql) == parole(tabelleSqlite.value(nome)))
                continue;
            // "CREATE VIRTUAL TABLE" has virtual as its second word; value(1) gives an empty text
            // if there is no such word.
            return (parole(sql).value(1) == QLatin1String("virtual") ? QStringLiteral("la tabella virtuale ")
                                                                      : QStringLiteral("la tabella "))
                + nome;
        }
        if (tipo == QLatin1String("index")) {
            // The name alone is not enough: an index with a known name on other columns, or with a
            // WHERE clause, is reported. One that SQLite makes by itself for a constraint has no
            // text and is reported too; the program's tables cause none.
            if (indiciBrivon.contains(nome) && parole(sql) == indiciBrivon.value(nome))
                continue;
            return QStringLiteral("l'indice ") + nome;
        }
        if (tipo == QLatin1String("trigger"))
            return QStringLiteral("il trigger ") + nome;
        if (tipo == QLatin1String("view"))
            return QStringLiteral("la vista ") + nome;
        return QStringLiteral("l'oggetto ") + nome;
    }
    // next() is false at the end and on an error alike; without this test a list read in part
    // would pass as free of foreign objects.
    if (q.lastError().isValid())
        throw DbError(Transazione::testoErrore(q.lastError()), q.lastError().nativeErrorCode());
    return {};
}

// Lists the program's tables present in the file, in the file's order; other tables are left out.
QStringList tabelleNelFile(QSqlDatabase db)
{
    QStringList t;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select lower(name) from sqlite_master where type = 'table'")))
        throw DbError(Transazione::testoErrore(q.lastError()), q.lastError().nativeErrorCode());
    while (q.next())
        if (tabelle().contains(q.value(0).toString()))
            t << q.value(0).toString();
    return t;
}

} // namespace Schema
