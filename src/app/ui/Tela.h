#pragma once
// A canvas: a plain area that draws a picture as its backdrop from its
// top-left corner, at the picture's own size. A null picture draws nothing.
// Other controls may sit on it.
#include <QImage>
#include <QWidget>

class Tela : public QWidget {
    Q_OBJECT
public:
    explicit Tela(QWidget* parent = nullptr);
    void impostaSfondo(const QImage& sfondo);
    const QImage& sfondo() const { return m_sfondo; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_sfondo;
};
