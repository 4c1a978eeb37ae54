#pragma once
// Records the statements the program runs on its connection, and reads how
// SQLite plans one of them (EXPLAIN QUERY PLAN, one detail line each).
#include <QStringList>

class StatementiRegistrati {
public:
    // Starts recording on the program's open connection.
    StatementiRegistrati();
    ~StatementiRegistrati();
    StatementiRegistrati(const StatementiRegistrati&) = delete;
    StatementiRegistrati& operator=(const StatementiRegistrati&) = delete;

    // Every statement run so far, as prepared (with its "?" placeholders).
    const QStringList& eseguiti() const { return m_eseguiti; }
    void azzera() { m_eseguiti.clear(); }

private:
    static int richiamo(unsigned tipo, void* contesto, void* p, void* x);
    QStringList m_eseguiti;
    void* m_handle = nullptr;
};

// The plan of `sql` on the program's connection, each detail line as SQLite
// writes it ("SEARCH deleghef24 USING INDEX ..."); parameters stay unbound.
QStringList pianoQuery(const QString& sql);

// The lines of the plan of `sql` that read a table of the program without an
// index (a full scan) or sort rows in a temporary tree: empty when every
// access goes through an index.
QStringList accessiSenzaIndice(const QString& sql);
