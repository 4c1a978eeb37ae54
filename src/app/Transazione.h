#pragma once
// A scoped transaction: begin on construction, roll back in the destructor
// unless commit() ran, so an early return or an exception never leaves half a
// write behind. On the local SQLite file the transaction begins IMMEDIATE:
// the write lock is taken (waiting on the busy timeout while another copy or
// program writes) before anything is read, so the reads of the transaction
// and its writes see one state of the file.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "app/ContatoreModifiche.h"
#include "app/DbError.h"

class Transazione {
public:
    explicit Transazione(QSqlDatabase db) : m_db(std::move(db))
    {
        if (m_db.driverName() == QLatin1String("QSQLITE")) {
            // The driver's own begin is deferred; its commit and rollback
            // are plain statements, so they close this one too.
            QSqlQuery q(m_db);
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                throw DbError(testoErrore(q.lastError()), q.lastError().nativeErrorCode());
        } else if (!m_db.transaction()) {
            throw DbError(testoErrore(m_db.lastError()));
        }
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
        QSqlError errore;
        if (m_db.driverName() == QLatin1String("QSQLITE")) {
            // Our own statement, so that the error keeps SQLite's code (a
            // file held by another program).
            QSqlQuery q(m_db);
            if (!q.exec(QStringLiteral("COMMIT")))
                errore = q.lastError();
        } else if (!m_db.commit()) {
            errore = m_db.lastError();
        }
        if (errore.isValid()) {
            m_db.rollback();
            m_aperta = false;
            throw DbError(testoErrore(errore), errore.nativeErrorCode());
        }
        m_aperta = false;
        ContatoreModifiche::incrementa();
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
