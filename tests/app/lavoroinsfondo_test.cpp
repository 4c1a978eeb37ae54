// A background work's end reaches the thread of its window: once no end is
// left to hand over, every `allaFine` due has run, whichever thread the
// window lives on.
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

#include "app/LavoroInSfondo.h"

namespace
{

TEST(LavoroInSfondo, NessunaFineDaConsegnareVuolDireAllaFineEseguita)
{
    // The window on the thread that starts the work, and on another thread
    // with a loop of its own (where the race with the thread object's
    // deletion is widest).
    QThread altro;
    altro.start();
    QObject suAltro;
    suAltro.moveToThread(&altro);
    QObject qui;
    struct Caso {
        const char* nome;
        QObject* contesto;
    };
    const Caso casi[] = { { "stesso thread", &qui }, { "altro thread", &suAltro } };
    constexpr int Giri = 200;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        int mancate = 0;
        for (int i = 0; i < Giri; ++i) {
            auto eseguita = std::make_shared<std::atomic<bool>>(false);
            LavoroInSfondo::avvia([](LavoroInSfondo::Segnale&) {}, c.contesto, [eseguita] { eseguita->store(true); });
            while (LavoroInSfondo::nonConsegnati() > 0) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QThread::yieldCurrentThread();
            }
            if (!eseguita->load())
                ++mancate;
        }
        EXPECT_EQ(mancate, 0) << "of " << Giri;
    }
    EXPECT_EQ(LavoroInSfondo::attivi(), 0);
    altro.quit();
    altro.wait();
}

} // namespace
