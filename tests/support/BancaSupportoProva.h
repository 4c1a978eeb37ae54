#pragma once
// A fresh support database for one test on the throwaway PostgreSQL server of
// the test run (scripts/services/postgres.sh exports BRIVON_TEST_PG_*). Each
// test gets its own database, made from sql/supporto.sql, and the support
// settings of the installation point at it. Header only: tests of the core
// and of the windows both use it.
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

#include "app/Impostazioni.h"
#include "support/AppoggioDbSupporto.h"
#include "support/ControlloServizi.h"

class BancaSupportoProva
{
public:
    QString host, porta, utente, password, database;

    // Reads the server's variables (a missing one fails the test), creates
    // the database, loads the tables and writes the support settings.
    void crea()
    {
        QStringList mancanti;
        auto leggi = [&](const char* nome) {
            const QString v = qEnvironmentVariable(nome);
            if (v.isEmpty())
                mancanti << QString::fromLatin1(nome);
            return v;
        };
        host = leggi("BRIVON_TEST_PG_HOST");
        porta = leggi("BRIVON_TEST_PG_PORT");
        utente = leggi("BRIVON_TEST_PG_USER");
        password = leggi("BRIVON_TEST_PG_PASSWORD");
        ASSERT_TRUE(mancanti.isEmpty())
            << "PostgreSQL di prova non configurato: mancano " << mancanti.join(QStringLiteral(", ")).toStdString()
            << ". Avviare i servizi con scripts/test-services.sh start e caricare $BRIVON_SERVICES_DIR/env "
               "(scripts/run-tests.sh lo fa da solo).";

        database = QStringLiteral("brivon_t_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase a = connessione(QStringLiteral("postgres"), QStringLiteral("admin"));
            ASSERT_TRUE(a.open()) << a.lastError().text().toStdString();
            QSqlQuery q(a);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE ") + database + QStringLiteral(" TEMPLATE template0")))
                << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(nomeConnessione(QStringLiteral("admin")));

        QFile f(QStringLiteral(BRIVON_SOURCE_DIR "/sql/supporto.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "sql/supporto.sql non leggibile";
        const QString testo = QString::fromUtf8(f.readAll());
        QSqlDatabase d = connessione(database, QStringLiteral("dati"));
        ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(testo)) << q.lastError().text().toStdString();

        impostaServer();
        m_creata = true;
    }

    // Points the support settings at the test database (plain connection on
    // loopback, 2-second connect limit).
    void impostaServer() const
    {
        imposta(QStringLiteral("Host"), host);
        imposta(QStringLiteral("Porta"), porta);
        imposta(QStringLiteral("Database"), database);
        imposta(QStringLiteral("Utente"), utente);
        imposta(QStringLiteral("Password"), password);
        imposta(QStringLiteral("SslMode"), QStringLiteral("disable"));
        imposta(QStringLiteral("TimeoutConnessione"), 2);
    }

    void elimina()
    {
        if (QSqlDatabase::contains(nomeConnessione(QStringLiteral("dati")))) {
            QSqlDatabase::database(nomeConnessione(QStringLiteral("dati")), false).close();
            QSqlDatabase::removeDatabase(nomeConnessione(QStringLiteral("dati")));
        }
        if (!m_creata)
            return;
        {
            QSqlDatabase a = connessione(QStringLiteral("postgres"), QStringLiteral("admin"));
            if (a.open()) {
                QSqlQuery q(a);
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)"));
            }
            a.close();
        }
        QSqlDatabase::removeDatabase(nomeConnessione(QStringLiteral("admin")));
        m_creata = false;
    }

    // Runs one statement with bound values on the test database.
    void sql(const QString& istruzione, const QVariantList& valori = {})
    {
        QSqlQuery q(QSqlDatabase::database(nomeConnessione(QStringLiteral("dati"))));
        if (valori.isEmpty()) { // statements such as DROP cannot be prepared
            ASSERT_TRUE(q.exec(istruzione)) << q.lastError().text().toStdString() << " in " << istruzione.toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(istruzione)) << q.lastError().text().toStdString();
        for (const QVariant& v : valori)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << istruzione.toStdString();
    }

    // The first column of the first row, or an invalid value.
    QVariant valore(const QString& query, const QVariantList& valori = {})
    {
        QSqlQuery q(QSqlDatabase::database(nomeConnessione(QStringLiteral("dati"))));
        q.prepare(query);
        for (const QVariant& v : valori)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }

    static void imposta(const QString& chiave, const QVariant& v)
    {
        Impostazioni::imposta(QStringLiteral("Supporto/") + chiave, v);
    }

    // One command to the proxy in front of the test database that misbehaves
    // on purpose (scripts/services/pg_proxy.py): its one-line answer, or ""
    // when the proxy cannot be reached.
    static QString comandoProxy(const QByteArray& comando)
    {
        return QString::fromLatin1(
            rigaDiControllo(quint16(qEnvironmentVariableIntValue("BRIVON_TEST_PG_PROXY_CONTROLLO")), comando));
    }

private:
    static QString nomeConnessione(const QString& ruolo) { return QStringLiteral("prova-pg-") + ruolo; }

    QSqlDatabase connessione(const QString& db, const QString& ruolo) const
    {
        const QString nome = nomeConnessione(ruolo);
        QSqlDatabase d = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        d.setHostName(host);
        d.setPort(porta.toInt());
        d.setDatabaseName(db);
        d.setUserName(utente);
        d.setPassword(password);
        d.setConnectOptions(QStringLiteral("connect_timeout=5;sslmode=disable"));
        return d;
    }

    bool m_creata = false;
};
