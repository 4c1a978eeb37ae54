#pragma once
// A straight line drawn between two points of its own rectangle, black and
// one point thick: the strokes that join a section's amount columns to their
// totals. It takes no focus and lets mouse clicks through.
#include <QPoint>
#include <QWidget>

class LineaObliqua : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPoint inizio READ inizio WRITE setInizio)
    Q_PROPERTY(QPoint fine READ fine WRITE setFine)
public:
    explicit LineaObliqua(QWidget* parent = nullptr);

    QPoint inizio() const { return m_inizio; }
    QPoint fine() const { return m_fine; }
    void setInizio(const QPoint& p);
    void setFine(const QPoint& p);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_inizio;
    QPoint m_fine;
};
