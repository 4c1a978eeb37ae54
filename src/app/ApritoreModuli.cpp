/*
 * Keeps a process-wide table from table names to opener functions, so a caller can open a record
 * knowing only its table and id.
 */
#include "app/ApritoreModuli.h"

#include <QHash>

namespace ApritoreModuli {
namespace {
QHash<QString, Apritore>& registro()
{
    // Built on first call, so even a registration made during static initialisation finds it
    // ready.
    static QHash<QString, Apritore> r;
    return r;
}
} // namespace

// Registering a table again replaces its opener.
void registra(const QString& tabella, Apritore apritore) { registro().insert(tabella, std::move(apritore)); }

bool apri(const QString& tabella, qint64 id)
{
    const auto it = registro().constFind(tabella);
    // An empty opener counts as none here, though registrato() still reports its key.
    if (it == registro().constEnd() || !*it)
        return false;
    // A copy: the opener may register again while it runs.
    const Apritore a = *it;
    a(id);
    // True means the opener ran, not that it succeeded.
    return true;
}

bool registrato(const QString& tabella) { return registro().contains(tabella); }

void rimuovi(const QString& tabella) { registro().remove(tabella); }

} // namespace ApritoreModuli
