/*
 * Callers share one function-local string by reference, so assignments persist.
 */
#include "app/GlobaliBanca.h"

namespace GlobaliBanca {

QString& IdBancaPerModulo()
{
    static QString id;
    return id;
}

} // namespace GlobaliBanca
