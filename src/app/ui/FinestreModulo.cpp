/*
 * Keeps a list of form windows, each with its table and a function that tells its current row.
 * Entries of destroyed windows are dropped at the start of each public call, so no function of a
 * dead window is called.
 */
#include "app/ui/FinestreModulo.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace FinestreModulo {
namespace {

struct Voce {
    QPointer<QWidget> finestra;
    QString tabella;
    std::function<qint64()> idMostrato;
};

std::vector<Voce>& voci()
{
    static std::vector<Voce> v;
    return v;
}

void pulisci()
{
    auto& v = voci();
    std::erase_if(v, [](const Voce& x) { return x.finestra.isNull(); });
}

} // namespace

void registra(QWidget* finestra, const QString& tabella, std::function<qint64()> idMostrato)
{
    pulisci();
    voci().push_back({finestra, tabella, std::move(idMostrato)});
}

void chiudiSeMostra(const QString& tabella, qint64 id)
{
    pulisci();
    // Collected first and closed afterwards: closing runs window code that could change the list
    // during the loop, or destroy another window in it, hence the second check.
    std::vector<QPointer<QWidget>> daChiudere;
    for (const Voce& x : voci())
        if (x.tabella == tabella && x.idMostrato && x.idMostrato() == id)
            daChiudere.push_back(x.finestra);
    for (const QPointer<QWidget>& w : daChiudere)
        if (w)
            w->close();
}

QList<QPointer<QWidget>> aperte()
{
    pulisci();
    QList<QPointer<QWidget>> l;
    for (const Voce& x : voci())
        l << x.finestra;
    return l;
}

} // namespace FinestreModulo
