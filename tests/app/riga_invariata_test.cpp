// "Modifica" replaces only the row the window loaded: a row deleted meanwhile
// whose id went to a new row, or a row changed elsewhere, is left alone.
#include <QSqlQuery>
#include <functional>

#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "forms/f24/ArchivioF24.h"
#include "registers/ArchivioAnagrafiche.h"
#include "registers/ArchivioBanche.h"

namespace
{

// One kind of stored item, as its window stores, loads and changes it.
struct Genere {
    const char* tabella;
    std::function<qint64(const QString&)> archivia; // new row with this text
    std::function<QByteArray(qint64)> carica; // the fingerprint a load keeps
    // Modifica with the loaded fingerprint; the new fingerprint, or nothing
    // when nothing was written.
    std::function<std::optional<QByteArray>(qint64, const QString&, const QByteArray&)> modifica;
};

Anagrafica contribuente(const QString& cognome)
{
    Anagrafica a;
    a.imposta(QStringLiteral("codfisc"), QStringLiteral("CF") + cognome);
    a.imposta(QStringLiteral("cognome"), cognome);
    return a;
}

ValoriF24 modulo(const QString& testo)
{
    return { { QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U") },
        { QStringLiteral("DelegaAgenzia"), testo } };
}

const std::vector<Genere>& generi()
{
    static const std::vector<Genere> g = {
        { "intestazioni", [](const QString& t) { return ArchivioAnagrafiche::inserisci(contribuente(t)); },
            [](qint64 id) { return ArchivioAnagrafiche::carica(id)->impronta; },
            [](qint64 id, const QString& t, const QByteArray& imp) {
                Anagrafica a = contribuente(t);
                a.impronta = imp;
                return ArchivioAnagrafiche::aggiorna(id, a);
            } },
        { "banche",
            [](const QString& t) {
                Banca b;
                b.nome = t;
                return ArchivioBanche::inserisci(b);
            },
            [](qint64 id) { return ArchivioBanche::carica(id)->impronta; },
            [](qint64 id, const QString& t, const QByteArray& imp) {
                Banca b;
                b.nome = t;
                b.impronta = imp;
                return ArchivioBanche::aggiorna(id, b);
            } },
        { "deleghef24", [](const QString& t) { return ArchivioF24::archivia(modulo(t)).idDelega; },
            [](qint64 id) { return ArchivioF24::carica(id)->impronta; },
            [](qint64 id, const QString& t, const QByteArray& imp) -> std::optional<QByteArray> {
                if (ArchivioF24::modifica(id, modulo(t), imp).stato != ArchivioF24::Esito::Archiviata)
                    return std::nullopt;
                return appoggioSQLite::improntaRiga(QStringLiteral("deleghef24"), id);
            } },
    };
    return g;
}

} // namespace

class RigaInvariataTest : public BancaDatiProva
{
protected:
    QByteArray stored(const Genere& g, qint64 id)
    {
        return appoggioSQLite::improntaRiga(QString::fromLatin1(g.tabella), id);
    }
};

TEST_F(RigaInvariataTest, ModificaSoloDellaRigaCaricata)
{
    for (const Genere& g : generi()) {
        SCOPED_TRACE(g.tabella);
        const QString tabella = QString::fromLatin1(g.tabella);
        sql(QStringLiteral("delete from ") + tabella);
        sql(QStringLiteral("delete from intestazioni"));

        // The loaded row is changed, and changed again with the fingerprint
        // the first change gave back.
        const qint64 id = g.archivia(QStringLiteral("Primo"));
        auto imp = g.modifica(id, QStringLiteral("Primo bis"), g.carica(id));
        ASSERT_TRUE(imp);
        if (tabella != QLatin1String("deleghef24")) {
            imp = g.modifica(id, QStringLiteral("Primo ter"), *imp);
            EXPECT_TRUE(imp);
        }

        // Deleted meanwhile, its id given to a new row: the new row stays.
        const QByteArray caricata = g.carica(id);
        sql(QStringLiteral("delete from ") + tabella + QStringLiteral(" where id = ") + QString::number(id));
        if (tabella == QLatin1String("deleghef24"))
            sql(QStringLiteral("delete from intestazioni"));
        const qint64 altro = g.archivia(QStringLiteral("Altro"));
        ASSERT_EQ(altro, id);
        const QByteArray prima = stored(g, altro);
        EXPECT_FALSE(g.modifica(id, QStringLiteral("Sovrascritto"), caricata));
        EXPECT_EQ(stored(g, altro), prima);

        // Changed elsewhere after the load: left as the other writer made it.
        const QByteArray ricaricata = g.carica(altro);
        const char* colonna = tabella == QLatin1String("intestazioni") ? "cognome"
            : tabella == QLatin1String("banche")                       ? "agenzia"
                                                                       : "annotazioni";
        sql(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + QString::fromLatin1(colonna)
            + QStringLiteral(" = 'altrove' where id = ") + QString::number(altro));
        const QByteArray cambiata = stored(g, altro);
        EXPECT_FALSE(g.modifica(altro, QStringLiteral("Sovrascritto"), ricaricata));
        EXPECT_EQ(stored(g, altro), cambiata);

        // Deleted and not replaced: nothing comes back.
        sql(QStringLiteral("delete from ") + tabella);
        EXPECT_FALSE(g.modifica(altro, QStringLiteral("Risorto"), cambiata));
        EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from ") + tabella).toInt(), 0);
    }
}
