#include "app/ComandiApplicazione.h"

#include <QHash>

namespace ComandiApplicazione {
namespace {
QHash<int, std::function<void()>>& registro()
{
    static QHash<int, std::function<void()>> r;
    return r;
}
} // namespace

void registra(Comando comando, std::function<void()> azione)
{
    registro().insert(static_cast<int>(comando), std::move(azione));
}

bool esegui(Comando comando)
{
    const auto it = registro().constFind(static_cast<int>(comando));
    if (it == registro().constEnd() || !*it)
        return false;
    // A copy: the command may register again while it runs.
    const std::function<void()> a = *it;
    a();
    return true;
}

} // namespace ComandiApplicazione
