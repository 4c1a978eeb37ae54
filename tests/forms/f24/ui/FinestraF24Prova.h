#pragma once
// A fixture with one F24 window built, shown and active, and a few helpers
// to reach its controls by the names the form gives them.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "common/Fixture.h"
#include "forms/f24/ui/FinestraNuovoF24.h"

// The tab page (1 to 7) a control stands on; 0 outside the tab panel.
inline int paginaDi(const FinestraNuovoF24& f, const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const int i = f.TabPanel1()->indexOf(const_cast<QWidget*>(p));
        if (i >= 0)
            return i + 1;
    }
    return 0;
}

// Deletes the windows that closed with "delete on close".
inline void eliminaChiuse()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class W = FinestraNuovoF24> class FinestraF24Prova : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        f = std::make_unique<W>();
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    }
    void TearDown() override
    {
        f.reset();
        eliminaChiuse();
        CartellaDatiProva::TearDown();
    }

    // Brings the page of `nome` (row `riga`) to the front and gives it the focus.
    QWidget* metti(const QString& nome, int riga = -1)
    {
        QWidget* w = f->controllo(nome, riga);
        if (!w)
            return nullptr;
        f->TabPanel1()->setCurrentIndex(qMax(paginaDi(*f, w), 1) - 1);
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return w;
    }

    // Presses Tab in the focused control; the name of the one that has the
    // focus afterwards.
    QString tab()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* dopo = QApplication::focusWidget();
        return dopo ? dopo->objectName() : QString();
    }

    std::unique_ptr<W> f;
};
