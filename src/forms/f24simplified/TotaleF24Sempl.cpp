/*
 * Adds up the debit and credit cells in whole cents and gives the net amount as number and text.
 * Cells come through a callback, so the window and the print share the same arithmetic.
 */
#include "forms/f24simplified/TotaleF24Sempl.h"

#include <limits>

#include "app/Importi.h"
#include "forms/f24simplified/CampiF24Sempl.h"

namespace TotaleF24Sempl
{
namespace
{

// Sums that stop at the limits of 64 bits instead of wrapping.
qint64 somma(qint64 a, qint64 b)
{
    qint64 r = 0;
    // Addition overflows only when both terms have the same sign, so the sign of `b` tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

} // namespace

Esito calcola(const Cella& cella)
{
    using namespace CampiF24Sempl;
    Esito e;
    qint64 debito = 0;
    qint64 credito = 0;
    for (int r = 0; r < Righe; ++r) {
        for (int c : {ColonnaDetrazione, ColonnaDebito, ColonnaCredito}) {
            // The deduction is parsed only to report a bad text; it enters neither sum.
            const std::optional<qint64> v = Importi::leggi(cella(r, c));
            if (!v)
                e.nonValidi.emplace_back(r, c);
            else if (c == ColonnaDebito)
                debito = somma(debito, *v);
            else if (c == ColonnaCredito)
                credito = somma(credito, *v);
        }
    }
    // Debit minus a negative credit can only overflow upwards, hence the maximum.
    if (__builtin_sub_overflow(debito, credito, &e.centesimi))
        e.centesimi = credito < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    e.testo = Importi::formatta(e.centesimi, QStringLiteral("#,###,##0.00"));
    return e;
}

} // namespace TotaleF24Sempl
