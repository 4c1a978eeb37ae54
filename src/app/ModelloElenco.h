#pragma once
// The rows of a list read lazily from the data file: the first page when the
// list is set, the next one each time the view asks for more (as the user
// scrolls). Each page is one statement, read whole and finished at once,
// that starts after the last row read, keyed by the sort columns and the id;
// so no statement stays open between pages, and the program's own writes (a
// store, a delete, an upgrade) may run at any time while a list is open.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// What a list shows: SELECT colonne, nascoste FROM origine [WHERE condizione]
// ORDER BY ordinamento..., colonnaId.
struct DefinizioneElenco {
    QString origine;          // what follows FROM: a table of the program
    QStringList colonne;      // the visible columns, in order (column names or expressions)
    QStringList nascoste;     // columns read with each row but not shown: testo() reads them
                              // after the visible ones (column colonne.size() onwards)
    QStringList intestazioni; // their captions
    QString colonnaId;        // the row's id: an integer column, unique and never NULL
    QStringList ordinamento;  // the sort keys before the id, ascending (NULL first, as SQLite sorts)
    QString condizione;       // an optional filter with "?" placeholders
    QVariantList valori;      // the values of those placeholders
};

class ModelloElenco : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Rows of the first two pages (what showing a list reads); each further
    // page reads three times the rows already read, so that a user who drags
    // the scroll bar to the bottom of a long list waits for a few statements
    // and the view lays out its rows a few times only.
    static constexpr int RighePerPagina = 256;

    explicit ModelloElenco(QObject* padre = nullptr);

    // Shows the rows of `d`: every row read so far is dropped and the first
    // page read. Throws DbError with the database's text; the rows shown
    // then stay as they were (a list that showed none gets the columns of
    // `d` and no row).
    void imposta(const DefinizioneElenco& d);
    // Sets the columns of `d` and reads no row (until imposta() or ricarica()).
    void prepara(const DefinizioneElenco& d);
    // Reads the list again from its first page (after the program changed
    // the rows). Throws DbError like imposta().
    void ricarica();
    const DefinizioneElenco& definizione() const { return m_def; }

    // The id of a row read, 0 outside them.
    qint64 id(int riga) const;
    // The row of `id` among those read, -1 when it is not (yet) read.
    int riga(qint64 id) const;
    // The text of a cell, visible or hidden; NULL reads as the empty text.
    QString testo(int riga, int colonna) const;
    // True once the last row is read.
    bool completo() const { return m_completo; }
    // Reads every remaining page. Throws DbError.
    void leggiTutto();

    // The statement of the first page, or of a page after a row whose sort
    // keys are all non-NULL: what the list runs.
    QString istruzionePagina(bool dopoUnaRiga) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& padre) const override;
    void fetchMore(const QModelIndex& padre) override;

signals:
    // A page asked for by the view could not be read; the list stops there.
    void erroreLettura(const QString& testo);

private:
    // One page as read, not yet shown.
    struct Pagina {
        QByteArray blocco;
        std::vector<int> inizi;
        std::vector<qint64> id;
        QVariantList ultima;
        bool fine = true;
    };
    // Reads `pagina` rows of `def` after the row with keys `dopo` (from the
    // first when empty), about `byteRiga` bytes of text each (0: unknown).
    // Throws DbError; changes nothing.
    Pagina leggi(const DefinizioneElenco& def, const QVariantList& dopo, int pagina, qsizetype byteRiga) const;
    // leggi() for a long page of a one-table list: false when it cannot
    // (the page is then read the plain way). Throws DbError.
    bool leggiInDuePassi(const DefinizioneElenco& def, const QVariantList& dopo, int pagina, qsizetype byteRiga,
                         Pagina& p) const;
    // Appends a page read; `avvisa` tells the views of the rows added (false
    // inside a reset).
    void aggiungi(Pagina&& p, bool avvisa);
    // Reads the next page and appends it. Throws DbError.
    void leggiPagina(bool avvisa);
    static QString istruzione(const DefinizioneElenco& def, const QVariantList& ultima, int righe);
    int righeProssimaPagina() const;

    DefinizioneElenco m_def;
    // The visible texts of each page end to end in one UTF-8 block, turned
    // into text only when a cell is shown; row r lies in
    // m_blocchi[m_blocco[r]], cell (r, c) from m_inizi[r * (colonne + 1) + c]
    // to the next offset.
    std::vector<QByteArray> m_blocchi;
    std::vector<quint32> m_blocco;
    std::vector<int> m_inizi;
    std::vector<qint64> m_id;
    QVariantList m_ultima; // sort keys and id of the last row read
    bool m_completo = true;
};
