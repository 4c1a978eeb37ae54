// A file name in a message: a long one loses its middle, never a character.
#include <gtest/gtest.h>

#include "app/NomeBreve.h"

TEST(NomeBreve, UnNomeLungoPerdeIlCentroETieneInizioEFine)
{
    const QString lungo = QStringLiteral("inizio-") + QString(300, QLatin1Char('x')) + QStringLiteral("-fine.backup");
    // A character outside the basic plane (two UTF-16 units) right where
    // the start is cut.
    const QString emoji
        = QString(28, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(100, QLatin1Char('b'));
    const struct {
        const char* cosa;
        QString nome;
        QString atteso;
    } casi[] = {
        { "corto", QStringLiteral("copia.backup"), QStringLiteral("copia.backup") },
        { "proprio al limite", QString(60, QLatin1Char('n')), QString(60, QLatin1Char('n')) },
        { "lungo", lungo,
            QStringLiteral("inizio-") + QString(22, QLatin1Char('x')) + QChar(0x2026) + QString(18, QLatin1Char('x'))
                + QStringLiteral("-fine.backup") },
        { "coppia surrogata sul taglio", emoji,
            QString(28, QLatin1Char('a')) + QChar(0x2026) + QString(30, QLatin1Char('b')) },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cosa);
        const QString breve = nomeBreve(c.nome);
        EXPECT_EQ(breve, c.atteso);
        EXPECT_LE(breve.size(), 60);
    }
}
