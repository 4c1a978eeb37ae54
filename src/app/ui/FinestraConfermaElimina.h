#pragma once
// The program's one delete confirmation: given a table and a row id, it asks,
// and on "Sì, elimina" deletes that one row in a transaction, then closes a
// form window only when it shows the deleted row.
#include <QWidget>
#include <memory>

class FinestraConfermaElimina : public QWidget {
    Q_OBJECT
public:
    // Shows the dialog modal over `padre` for row `id` of `tabella` and
    // returns once it has closed: true when the row was deleted.
    static bool conferma(QWidget* padre, const QString& tabella, qint64 id);

    FinestraConfermaElimina(QWidget* padre = nullptr);
    ~FinestraConfermaElimina() override;

    QString tabella;
    QString IdElemento;
    bool eliminata() const { return m_eliminata; }

    void PushButton1_Action(); // "No"
    void PushButton2_Action(); // "Sì, elimina"

private:
    bool m_eliminata = false;
};
