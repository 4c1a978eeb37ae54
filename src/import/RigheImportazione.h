#pragma once
// What one row of an import grid means: the taxpayers and the form it
// describes, with the two dates turned into the stored values. Plain values,
// no database.
#include <QString>
#include <QStringList>
#include <array>

namespace RigheImportazione {

// The decimal number a text begins with (leading blanks and one sign
// allowed), any fraction dropped; 0 when it begins with none. Digits past
// what a birth date can need are ignored, so no text overflows.
qint64 numeroIniziale(QStringView testo);

struct Data {
    qint64 giorno = 0;
    qint64 mese = 0;
    qint64 anno = 0;
};
// A birth date written as day, month and year separated by "/", "-" or ".".
Data dataNascita(const QString& testo);
// A payment date with its separators "/", "-" and "." removed ("ggmmaaaa").
QString dataVersamento(const QString& testo);

// A taxpayer as a row gives it; the domicile is set only by the F23 file.
struct Anagrafica {
    QString codfisc, cognome, nome;
    Data nascita;
    QString sesso, comunenascita, provnascita;
    bool conDomicilio = false;
    QString comunedomicilio, provdomicilio, viaecivico;
    // A blank tax code names no taxpayer.
    bool vuota() const { return QStringView(codfisc).trimmed().isEmpty(); }
};

// One line of the F23 file: two taxpayers of twelve fields, then the amount.
struct RigaF23 {
    Anagrafica prima, seconda;
    QString importo; // erariodebito0, as written
};
inline constexpr int CampiF23 = 25;
RigaF23 rigaF23(const QStringList& celle);
// The taxpayer of an F23 row whose tax code is in column `da` (0 or 12).
Anagrafica anagraficaF23(const QStringList& celle, int da);

// One line of the simplified F24 file: taxpayer, one payment line, payment
// date and note.
inline constexpr int CampiF24Sempl = 18;
// The stored columns of payment line 0 that fields 8 to 16 fill, in order.
const std::array<const char*, 9>& colonnePagamentoF24Sempl();
struct RigaF24Sempl {
    Anagrafica contribuente;
    std::array<QString, 9> pagamento;
    QString delegadata;
    QString annotazioni;
};
RigaF24Sempl rigaF24Sempl(const QStringList& celle);
// The taxpayer of a simplified F24 row.
Anagrafica anagraficaF24Sempl(const QStringList& celle);

} // namespace RigheImportazione
