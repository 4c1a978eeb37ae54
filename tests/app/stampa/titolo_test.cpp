// The title of a form's print job: family, surname and date, with the words
// a batch uses for an empty surname or date.
#include <gtest/gtest.h>

#include "app/stampa/TitoloStampa.h"
#include "common/StampaQt.h"

TEST(TitoloStampa, NamesTheFamilySurnameAndDateWithTheBatchsFallbacks)
{
    struct Caso {
        const char* tabella;
        const char* cognome;
        const char* data;
        const char* titolo;
    };
    const Caso casi[] = {
        {"deleghef24", "Rossi", "16022024", "Brivon – F24 Rossi 16022024"},
        {"deleghef23", "  D'Amico ", " 01/03/2024 ", "Brivon – F23 D'Amico 01/03/2024"},
        {"deleghef24sempl", "", "16022024", "Brivon – F24 semplificato senza intestatario 16022024"},
        {"deleghef24eid", "Bianchi", "  ", "Brivon – F24 elementi identificativi Bianchi senza data"},
        {"deleghef24", " ", "", "Brivon – F24 senza intestatario senza data"},
        // A pasted tab or line break stays on the queue's one line.
        {"deleghef24", "Ro\tssi", "16\n02", "Brivon – F24 Ro ssi 16 02"},
    };
    for (const Caso& c : casi) {
        const QString tabella = QString::fromLatin1(c.tabella);
        const QString cognome = QString::fromUtf8(c.cognome);
        const QString data = QString::fromUtf8(c.data);
        EXPECT_EQ(TitoloStampa::titolo(tabella, cognome, data), QString::fromUtf8(c.titolo));
        const QHash<QString, QString> valori{{QStringLiteral("cognome"), cognome}, {QStringLiteral("delegadata"), data}};
        EXPECT_EQ(TitoloStampa::titolo(tabella, valori), QString::fromUtf8(c.titolo));
    }
}
