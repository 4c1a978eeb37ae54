#pragma once
// A list read again when its window comes back to the front, before the
// click that brings it there is handled: a press on one of its lists while
// the window is not active reads the rows first, so that the click selects
// the row under it and the activation that follows keeps it. A disabled
// window (another window's work writes the data) reads nothing when it is
// activated: it reads once when it is enabled again, at once if it is the
// active window then, otherwise when it next comes to the front.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractItemView;
class QWidget;

class RiempimentoAttivazione : public QObject
{
public:
    // `serve()` says whether the rows must be read again (always, or when
    // the data changed since they were read); `riempi()` reads them.
    RiempimentoAttivazione(QWidget* finestra, const QList<QAbstractItemView*>& liste, std::function<bool()> serve,
                           std::function<void()> riempi);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QWidget* m_finestra;
    QList<QPointer<QObject>> m_aree; // the lists' viewports
    std::function<bool()> m_serve;
    std::function<void()> m_riempi;
    bool m_rilettaDalClic = false;
    bool m_inSospeso = false; // activated while disabled: read once enabled
};
