/*
 * Fixed tables that tie grid columns and window controls to the columns of the stored row. Each
 * accessor builds its list on the first call and then returns a reference to the same list. A
 * position in the two grid lists is the grid column number, so both must keep the same order.
 */
#include "forms/f24simplified/CampiF24Sempl.h"

namespace CampiF24Sempl
{

const QStringList& intestazioniGriglia()
{
    static const QStringList l = {
        QStringLiteral("Sez."),
        QStringLiteral("Cod. Trib."),
        QStringLiteral("Cod. Ente"),
        QStringLiteral("Ravv."),
        QStringLiteral("Imm"),
        QStringLiteral("Acc."),
        QStringLiteral("S.do"),
        QStringLiteral("N.Imm."),
        QStringLiteral("Rate/Mese"),
        QStringLiteral("Anno"),
        QStringLiteral("Detraz."),
        QStringLiteral("Debito"),
        QStringLiteral("Credito"),
    };
    return l;
}

const QStringList& gruppiGriglia()
{
    // The print has its own list of 13 columns in this order; moving an entry here shifts the
    // values under other headings and print positions.
    static const QStringList l = {
        QStringLiteral("sezione"),
        QStringLiteral("codtrib"),
        QStringLiteral("codente"),
        QStringLiteral("ravv"),
        QStringLiteral("immob"),
        QStringLiteral("acc"),
        QStringLiteral("saldo"),
        QStringLiteral("numimmob"),
        QStringLiteral("rateazione"),
        QStringLiteral("annorif"),
        QStringLiteral("detrazione"),
        QStringLiteral("debito"),
        QStringLiteral("credito"),
    };
    return l;
}

QString colonnaCella(int riga, int colonna)
{
    // Row 3, column 11 gives "debito3". The column must be 0 to 12, as `at` does not accept an
    // index outside the list.
    return gruppiGriglia().at(colonna) + QString::number(riga);
}

const std::vector<Campo>& campiSingoli()
{
    // A column is not always the control name in lower case: `CodIdentificativo` goes to
    // `codiceidentificativo`. The order counts too, since RigaF24Sempl::colonne puts the note box
    // just before `idoperaz`.
    static const std::vector<Campo> c = {
        {QStringLiteral("DelegaIrrevocabile"), QStringLiteral("delegairrevocabile")},
        {QStringLiteral("DelegaAgenzia"), QStringLiteral("delegaagenzia")},
        {QStringLiteral("DelegaProvincia"), QStringLiteral("delegaprovincia")},
        {QStringLiteral("abi"), QStringLiteral("abi")},
        {QStringLiteral("cab"), QStringLiteral("cab")},
        {QStringLiteral("conto"), QStringLiteral("conto")},
        {QStringLiteral("iban"), QStringLiteral("iban")},
        {QStringLiteral("abiRisc"), QStringLiteral("abirisc")},
        {QStringLiteral("cabRisc"), QStringLiteral("cabrisc")},
        {QStringLiteral("DelegaData"), QStringLiteral("delegadata")},
        {QStringLiteral("Annotazioni"), QStringLiteral("annotazioni")},
        {QStringLiteral("codfiscCoobl"), QStringLiteral("codfisccoobl")},
        {QStringLiteral("CodIdentificativo"), QStringLiteral("codiceidentificativo")},
        {QStringLiteral("IdOperaz"), QStringLiteral("idoperaz")},
        {QStringLiteral("totalecomplessivo"), QStringLiteral("totalecomplessivo")},
    };
    return c;
}

} // namespace CampiF24Sempl
