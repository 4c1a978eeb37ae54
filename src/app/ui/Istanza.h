#pragma once
// One instance per window class: ottieni() returns the open window or builds
// a new one; the window deletes itself when closed, so the next call builds a
// fresh one. aperta() never builds.
#include <QPointer>
#include <QWidget>

template <class W>
class Istanza {
public:
    static W* ottieni()
    {
        if (!s_finestra) {
            W* w = new W();
            w->setAttribute(Qt::WA_DeleteOnClose);
            s_finestra = w;
        }
        return s_finestra.data();
    }
    static W* aperta() { return s_finestra.data(); }

private:
    static inline QPointer<W> s_finestra;
};
