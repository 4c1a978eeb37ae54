#pragma once
// What a printed page should carry, item by item in drawing order, and the
// comparison with what the recording drawing interface saw: plain texts,
// boxed fields (one character per box) and amounts ending at their x (the
// width measured in Arial 10, as the prints measure it).
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include "app/stampa/DisegnoRegistrato.h"

struct Atteso {
    QString testo;
    qreal x;
    qreal y;
};

// The items a page should carry, in drawing order. Right-aligned amounts
// take their x from the width of the printed text in Arial 10.
class Attesi
{
public:
    Attesi() { m_misura.carattere(QStringLiteral("Arial"), 10); }
    Attesi& piano(const char* t, qreal x, qreal y)
    {
        m_v << Atteso { QString::fromUtf8(t), x, y };
        return *this;
    }
    Attesi& caselle(const char* t, qreal x, qreal y, int passo)
    {
        const QString s = QString::fromUtf8(t);
        for (int k = 0; k < s.size(); ++k)
            m_v << Atteso { s.mid(k, 1), x + k * passo, y };
        return *this;
    }
    Attesi& importo(const char* t, qreal xFine, qreal y)
    {
        const QString s = QString::fromUtf8(t);
        m_v << Atteso { s, xFine - m_misura.larghezza(s), y };
        return *this;
    }
    const QList<Atteso>& voci() const { return m_v; }

private:
    QList<Atteso> m_v;
    DisegnoRegistrato m_misura;
};

inline void confronta(const QList<DisegnoRegistrato::Voce>& trovati, const QList<Atteso>& attesi, int p)
{
    const qsizetype n = qMin(trovati.size(), attesi.size());
    for (qsizetype i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "pagina " << p << ", voce " << i << " " << attesi[i].testo.toStdString());
        EXPECT_EQ(trovati[i].testo, attesi[i].testo);
        EXPECT_NEAR(trovati[i].x, attesi[i].x, 1e-9);
        EXPECT_EQ(trovati[i].y, attesi[i].y);
        if (trovati[i].testo != attesi[i].testo)
            return; // one slip shifts everything after it
    }
    EXPECT_EQ(trovati.size(), attesi.size()) << "pagina " << p;
}
