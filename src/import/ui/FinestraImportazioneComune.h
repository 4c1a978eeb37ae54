#pragma once
// What the two import windows share: the grid of the lines read, reading a
// file into it, emptying it, the instructions, the store with its progress
// bar and "Annulla", and the placement across the whole screen.
#include <QList>
#include <QRect>
#include <QStringList>
#include <functional>

#include "app/ui/FinestraChiusura.h"
#include "import/Importazione.h"

class QProgressBar;
class QPushButton;
class QTreeWidget;

class FinestraImportazioneComune : public FinestraChiusura
{
    Q_OBJECT
public:
    void PushButton2_Action(); // "Azzera tabella"
    void PushButton6_Action(); // "Apri file"
    void PushButton3_Action(); // "Istruzioni"
    void BottoneAnnulla_Action(); // stops a store under way
    // Headings, then the window at the left edge of the screen and as wide
    // as it.
    void Event_Open();

    // The grid's rows, cell by cell.
    QList<QStringList> righe() const;
    // Appends rows to the grid, widening it to the longest row.
    void aggiungiRighe(const QList<QStringList>& righe);
    bool inArchiviazione() const { return m_inArchiviazione; }

protected:
    struct Controlli {
        QPushButton* importa = nullptr;   // PushButton1
        QTreeWidget* lista = nullptr;     // ListaInseriti
        QPushButton* azzera = nullptr;    // PushButton2
        QPushButton* apri = nullptr;      // PushButton6
        QProgressBar* barra = nullptr;    // BarraDiProgresso
        QPushButton* istruzioni = nullptr; // PushButton3
        QPushButton* annulla = nullptr;   // BottoneAnnulla
        int xAzzera = 0;                  // where "Azzera tabella" is designed
    };
    using Importa = std::function<Importazione::Esito(const QList<QStringList>&, const Importazione::Avanzamento&)>;

    FinestraImportazioneComune();
    // Puts the designed content in the window and connects the shared
    // buttons; `intestazioni` are the grid's headings.
    void prepara(QWidget* contenuto, const Controlli& c, const QStringList& intestazioni);
    // Stores the grid's rows through `importa`: one transaction, progress
    // every ten rows, "Annulla" rolls everything back.
    void archivia(const Importa& importa);

    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void colloca();
    void abilita(bool si);

    QWidget* m_contenuto = nullptr;
    Controlli m_c;
    QStringList m_intestazioni;
    bool m_inArchiviazione = false;
    bool m_annulla = false;
};
