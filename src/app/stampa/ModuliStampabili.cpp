#include "app/stampa/ModuliStampabili.h"

#include <map>

namespace ModuliStampabili {
namespace {
// std::map keeps each entry at its address while others are added.
std::map<QString, Famiglia>& registro()
{
    static std::map<QString, Famiglia> r;
    return r;
}
} // namespace

void registra(const QString& tabella, Famiglia famiglia) { registro()[tabella] = std::move(famiglia); }

const Famiglia* trova(const QString& tabella)
{
    const auto it = registro().find(tabella);
    return it == registro().end() ? nullptr : &it->second;
}

} // namespace ModuliStampabili
