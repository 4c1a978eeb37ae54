#pragma once
// A small notice that shows one text and closes itself two seconds after it
// was created, with no button to press. Another notice while it is open
// replaces its text but does not restart its two seconds.
#include <QWidget>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class FinestraMessaggio;
}

class FinestraMessaggio : public QWidget {
    Q_OBJECT
public:
    static constexpr int Durata = 2000; // milliseconds from creation

    // The open notice, or a new one (its two seconds start now).
    static FinestraMessaggio* istanza();
    static FinestraMessaggio* aperta();
    // Puts `testo` in the notice and shows it without waiting.
    static FinestraMessaggio* mostra(const QString& testo);

    FinestraMessaggio();
    ~FinestraMessaggio() override;

    QLabel* Messaggio() const;
    QTimer* Timer1() const { return m_timer; }
    void Timer1_Action();

private:
    std::unique_ptr<Ui::FinestraMessaggio> m_ui;
    QTimer* m_timer;
};
