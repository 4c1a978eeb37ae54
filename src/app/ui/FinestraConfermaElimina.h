#pragma once
// The program's one delete confirmation: given a table and a row id, it asks,
// and on "Sì, elimina" deletes that one row in a transaction, then closes a
// form window only when it shows the deleted row. "No" (also Return and
// Escape) closes it with nothing deleted; the window's close does nothing.
#include <QDialog>
#include <memory>
#include <optional>

#include "app/appoggioSQLite.h"

namespace Ui {
class FinestraConfermaElimina;
}

class FinestraConfermaElimina : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modal over `padre` for row `id` of `tabella` and
    // returns once it has closed: true when the row was deleted.
    static bool conferma(QWidget* padre, const QString& tabella, qint64 id);
    // The same for a row a list showed: deleted only while the stored row
    // still holds what the list showed; otherwise nothing is deleted and the
    // user is told (the caller refills its list).
    static bool conferma(QWidget* padre, const QString& tabella, qint64 id,
                         const appoggioSQLite::RigaMostrata& mostrata);

    // The dialog while it is shown (tests answer it through this), or nullptr.
    static FinestraConfermaElimina* aperta();

    explicit FinestraConfermaElimina(QWidget* padre = nullptr);
    ~FinestraConfermaElimina() override;

    // One of the six tables, and the decimal id of the row to delete.
    QString tabella;
    QString IdElemento;
    // What the list showed of the row, when the delete came from a list.
    std::optional<appoggioSQLite::RigaMostrata> mostrata;
    bool eliminata() const { return m_eliminata; }

    void PushButton1_Action(); // "No"
    void PushButton2_Action(); // "Sì, elimina"

    // A close of the window presses no button.
    void reject() override;

protected:
    // Escape answers "No".
    void keyPressEvent(QKeyEvent* evento) override;

private:
    static bool chiedi(QWidget* padre, const QString& tabella, qint64 id,
                       const std::optional<appoggioSQLite::RigaMostrata>& mostrata);

    std::unique_ptr<Ui::FinestraConfermaElimina> m_ui;
    bool m_eliminata = false;
};
