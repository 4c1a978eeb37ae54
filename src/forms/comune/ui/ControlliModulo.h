#pragma once
// The controls of a form window, found by the names the window's .ui file
// gives them. A row of a field array is the control "Name_row" (a control
// with an "Index" property): `ErarioDebito_3` is row 3 of `ErarioDebito`,
// and controllo("ErarioDebito", 3) returns it.
#include <QHash>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class ControlliModulo
{
public:
    // Takes every named child of `contenuto` (Qt's own inner widgets aside)
    // and gives each text field the typing limit of its "lunghezzaMassima";
    // a read-only field shows its whole text (TestiInteri). Connects no
    // window handler, so it raises none.
    void registra(QWidget* contenuto);

    // The control of that name (and row, for a field array); nullptr when
    // there is none: a field array needs its row, a single control has none.
    QWidget* controllo(const QString& nome, int riga = -1) const;
    QLineEdit* campo(const QString& nome, int riga = -1) const;
    QLabel* etichetta(const QString& nome) const;
    QPushButton* pulsante(const QString& nome) const;
    // Number of rows of a field array, 0 for any other name.
    int righe(const QString& matrice) const;
    // The names of the field arrays, in the order the children came.
    QStringList matrici() const;

    // The text of every text field and text area, by control name.
    QHash<QString, QString> valori() const;
    // The text of one text field, text area or label; empty for an unknown name.
    QString valore(const QString& nomeControllo) const;
    // Sets the whole text of a text field, text area or label (never cut to
    // a field's maximum length; a text field raises its text change like
    // typing does). False for an unknown name or another kind of control.
    bool impostaValore(const QString& nomeControllo, const QString& testo);

private:
    QHash<QString, QWidget*> m_controlli; // by object name
    QStringList m_matrici;
    QHash<QString, int> m_righe;
};
