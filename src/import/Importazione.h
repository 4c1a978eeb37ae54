#pragma once
// Storing the rows of an import grid: each row one stored form, its
// taxpayers found by exact tax code or created. One import is one
// transaction: a failure or a cancel leaves the data file as it was.
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TabellaImportazione;

namespace Importazione {

// The rows to store, cell by cell as UTF-8 text.
class SorgenteRighe {
public:
    virtual ~SorgenteRighe() = default;
    virtual qsizetype righe() const = 0;
    // Cell `c` of row `r` into `utf8` (empty past the row's last field).
    virtual void cella(qsizetype r, int c, std::string& utf8) const = 0;
};

// The rows of an import grid, straight from its compact storage.
class RigheTabella : public SorgenteRighe {
public:
    explicit RigheTabella(const TabellaImportazione& t) : m_t(t) {}
    qsizetype righe() const override;
    void cella(qsizetype r, int c, std::string& utf8) const override;

private:
    const TabellaImportazione& m_t;
};

// Rows given as texts.
class RigheTesto : public SorgenteRighe {
public:
    explicit RigheTesto(const QList<QStringList>& righe) : m_righe(righe) {}
    qsizetype righe() const override { return m_righe.size(); }
    void cella(qsizetype r, int c, std::string& utf8) const override;

private:
    const QList<QStringList>& m_righe;
};

struct Esito {
    int archiviati = 0; // forms stored
    int saltate = 0;    // rows that stored nothing (no tax code)
    bool annullata = false;
    // Forms stored with an amount that does not read as one (a blank amount
    // reads as 0): how many, and the first five rows (counted from 1).
    int importiNonValidi = 0;
    QList<qsizetype> righeImportiNonValidi;
};

// Called after each row with the number of rows done; returning false
// cancels the import (everything is rolled back).
using Avanzamento = std::function<bool(int fatte)>;

// Decides, under one lock, between the import's commit and a cancel from
// another thread (the window's "Annulla", the quit): once annulla() has said
// true nothing of the import is ever stored, and once it has said false the
// import is stored and its outcome is here.
class Decisione {
public:
    // True when the import will store nothing (it had not committed yet).
    bool annulla()
    {
        const std::lock_guard<std::mutex> blocca(m_mutex);
        if (m_archiviata)
            return false;
        m_annullata.store(true, std::memory_order_relaxed);
        return true;
    }
    bool annullata() const { return m_annullata.load(std::memory_order_relaxed); }
    // The import's side: runs `commit` unless a cancel came first; true
    // when it ran (`esito` is then kept). A commit that throws stored nothing.
    template <typename F> bool archivia(const Esito& esito, F commit)
    {
        const std::lock_guard<std::mutex> blocca(m_mutex);
        if (m_annullata.load(std::memory_order_relaxed))
            return false;
        commit();
        m_esito = esito;
        m_archiviata = true;
        return true;
    }
    bool archiviata() const
    {
        const std::lock_guard<std::mutex> blocca(m_mutex);
        return m_archiviata;
    }
    Esito esito() const
    {
        const std::lock_guard<std::mutex> blocca(m_mutex);
        return m_esito;
    }

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_annullata{false};
    bool m_archiviata = false;
    Esito m_esito;
};

// F23 rows (25 fields): two taxpayers and the amount of the first tax row.
// Runs on `db` (the program's connection when not given). Throws DbError
// with the database's text; nothing is then stored. With `decisione`, the
// commit is made through it (a cancel there stores nothing).
Esito importaF23(const SorgenteRighe& righe, const Avanzamento& avanzamento, QSqlDatabase db,
                 Decisione* decisione = nullptr);
Esito importaF23(const QList<QStringList>& righe, const Avanzamento& avanzamento = {});

// Simplified F24 rows (18 fields); `stampaNota` is the print-note flag of
// every form stored. A row with a blank tax code stores nothing.
Esito importaF24Sempl(const SorgenteRighe& righe, bool stampaNota, const Avanzamento& avanzamento, QSqlDatabase db,
                      Decisione* decisione = nullptr);
Esito importaF24Sempl(const QList<QStringList>& righe, bool stampaNota, const Avanzamento& avanzamento = {});

// For tests: the import fails at row `riga` (counted from 1), after that
// row's statements ran, with a DbError, or with std::bad_alloc when
// `memoria`; 0 turns the failure off.
void impostaGuastoDiProva(int riga, bool memoria = false);
// For tests: `passo` runs on the import's thread once a row is stored and
// its progress told, with the rows done; it may block there to hold the
// import at that row. An empty function turns it off.
void impostaPassoDiProva(std::function<void(int fatte)> passo);

} // namespace Importazione
