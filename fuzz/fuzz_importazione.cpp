// Fuzz target of the two import readers: any bytes go through the non-text
// check, the line and field split with Mac Roman decoding, and the meaning of
// an F23 and a simplified F24 row. What a reader gives must hold whatever the
// input: no field carries a TAB or a line end or edge blanks, no row is blank,
// and a payment date keeps no separator.
#include <cstdint>
#include <cstdlib>

#include "import/LettoreImportazione.h"
#include "import/RigheImportazione.h"

namespace
{
void verifica(bool condizione)
{
    if (!condizione)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione)
{
    const QByteArray byte(reinterpret_cast<const char*>(dati), qsizetype(dimensione));
    const QString motivo = LettoreImportazione::motivoRifiuto(byte);
    verifica(motivo.isEmpty() || !byte.isEmpty());

    const QList<QStringList> righe = LettoreImportazione::righe(byte);
    verifica(righe.size() <= byte.count('\n') + byte.count('\r') + 1);
    for (const QStringList& r : righe) {
        bool vuota = true;
        for (const QString& campo : r) {
            verifica(!campo.contains(QLatin1Char('\t')) && !campo.contains(QLatin1Char('\n'))
                     && !campo.contains(QLatin1Char('\r')));
            verifica(campo == campo.trimmed());
            vuota = vuota && campo.isEmpty();
        }
        verifica(!vuota);

        const RigheImportazione::RigaF23 f23 = RigheImportazione::rigaF23(r);
        verifica(f23.prima.codfisc == r.value(0) && f23.seconda.codfisc == r.value(12));
        verifica(f23.importo == r.value(24));
        const RigheImportazione::RigaF24Sempl f24 = RigheImportazione::rigaF24Sempl(r);
        verifica(!f24.delegadata.contains(QLatin1Char('/')) && !f24.delegadata.contains(QLatin1Char('-'))
                 && !f24.delegadata.contains(QLatin1Char('.')));
        verifica(f24.contribuente.codfisc == r.value(0));
    }
    return 0;
}
