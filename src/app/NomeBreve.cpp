#include "app/NomeBreve.h"

QString nomeBreve(const QString& nome, qsizetype massimo)
{
    if (nome.size() <= massimo || massimo < 3)
        return nome;
    qsizetype inizio = (massimo - 1) / 2;
    qsizetype fine = nome.size() - (massimo - 1 - inizio);
    // Neither cut falls between the two halves of a surrogate pair.
    if (nome.at(inizio - 1).isHighSurrogate())
        --inizio;
    if (nome.at(fine).isLowSurrogate())
        ++fine;
    return nome.left(inizio) + QChar(0x2026) + nome.mid(fine);
}
