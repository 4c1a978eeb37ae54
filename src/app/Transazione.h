#pragma once
// A scoped transaction: begin on construction, roll back in the destructor
// unless commit() ran, so an early return or an exception never leaves half a
// write behind.
#include <QSqlDatabase>
#include <QSqlError>

#include "app/DbError.h"

class Transazione {
public:
    explicit Transazione(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            throw DbError(testoErrore(m_db.lastError()));
        m_aperta = true;
    }
    Transazione(const Transazione&) = delete;
    Transazione& operator=(const Transazione&) = delete;
    ~Transazione()
    {
        if (m_aperta)
            m_db.rollback();
    }
    void commit()
    {
        if (!m_db.commit()) {
            const QString testo = testoErrore(m_db.lastError());
            m_db.rollback();
            m_aperta = false;
            throw DbError(testo);
        }
        m_aperta = false;
    }

    // The database's own text when it has one, the driver's otherwise.
    static QString testoErrore(const QSqlError& e)
    {
        const QString t = e.databaseText();
        return t.isEmpty() ? e.text() : t;
    }

private:
    QSqlDatabase m_db;
    bool m_aperta = false;
};
