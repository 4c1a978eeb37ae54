#pragma once
// Section and grand totals of the ordinary F24. Amounts are read with the
// shared parser and summed in exact cents. A section shows its debit total,
// credit total and net with the pattern "#.00" (zero is ",00") and a sign
// label "-" for a net below zero, "+" otherwise; the grand total is the sum of
// the six kept nets with the pattern "#0.00" (zero is "0,00"). Text that does
// not parse counts 0 and is reported, so the window can show it in red.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "forms/f24/CampiF24.h"

class TotaliF24
{
public:
    enum Sezione { Erario, Inps, Regioni, Locali, Altri, Altri2 };
    static constexpr int NumeroSezioni = 6;

    // The controls of one section, by the window's names.
    struct Controlli {
        QString debito; // field array of debits ("ErarioDebito")
        QString credito; // field array of credits ("ErarioCredito")
        int righe; // rows of both arrays
        QString totaleDebito; // "TotaleErarioDebito"
        QString totaleCredito; // "TotaleErarioCredito"
        QString totale; // the net, "TotaleErario"
        QString segno; // sign label, "ErarioPiuoMeno"
    };
    static const Controlli& controlli(Sezione s);

    // The section a debit or credit field array belongs to (by array name,
    // "InpsCredito"), or -1.
    static int sezioneDi(const QString& matrice);

    // What a section's recompute shows.
    struct EsitoSezione {
        QString totaleDebito;
        QString totaleCredito;
        QString totale;
        QString segno; // "+" or "-"
        qint64 netto = 0; // cents
        QStringList nonValidi; // controls ("ErarioDebito_2") whose text does not parse
    };

    // Recomputes section `s` from the texts of all its amount fields, given by
    // control name, and keeps its net for the grand total.
    EsitoSezione ricalcola(Sezione s, const std::function<QString(const QString&)>& testoDi);
    EsitoSezione ricalcola(Sezione s, const ValoriF24& valori);

    // The grand total of the six kept nets (a section never recomputed counts
    // 0), with the pattern "#0.00".
    QString totaleComplessivo() const;
    qint64 nettoCentesimi(Sezione s) const { return m_netti[size_t(s)]; }

    // Every section and the grand total at once, from a whole form's values:
    // control name -> text for the eighteen total fields, the six sign labels
    // and `totalecomplessivo`.
    static ValoriF24 tutti(const ValoriF24& valori);

    static QString schemaSezione() { return QStringLiteral("#.00"); }
    static QString schemaTotale() { return QStringLiteral("#0.00"); }

private:
    std::array<qint64, NumeroSezioni> m_netti {};
};
