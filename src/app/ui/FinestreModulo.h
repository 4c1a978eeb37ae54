#pragma once
// Which form windows are open and which stored row each one shows, so that
// deleting a row closes only the window that shows that very row.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace FinestreModulo {

// A form window calls this once when built: `tabella` is its form table,
// `idMostrato` returns the id of the stored row it shows (0 for a new form).
// The entry goes away with the window.
void registra(QWidget* finestra, const QString& tabella, std::function<qint64()> idMostrato);

// Closes (without asking) every registered window that shows row `id` of
// `tabella`; other windows and their unsaved input are left alone.
void chiudiSeMostra(const QString& tabella, qint64 id);

// The registered form windows still open, in the order they were built.
QList<QPointer<QWidget>> aperte();

} // namespace FinestreModulo
