#pragma once
// A fixture for the F23 window on a fresh database: the window is the
// program's single instance (it deletes itself when it closes), opened as
// "Nuovo" does, with helpers to type, press keys and read rows back.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "forms/f23/ui/FinestraNuovoF23.h"

class FinestraF23Dati : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        apri();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        smaltisci();
        BancaDatiProva::TearDown();
    }
    static void smaltisci() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void apri()
    {
        f = FinestraNuovoF23::apriPerNuovo();
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.data()));
    }
    bool chiusa()
    {
        smaltisci();
        return f.isNull() && FinestraNuovoF23::aperta() == nullptr;
    }
    // Brings the tab of a field to the front and gives it the focus.
    QLineEdit* metti(const QString& nome, int riga = -1)
    {
        QLineEdit* e = f->campo(nome, riga);
        if (!e)
            return nullptr;
        for (QWidget* p = e; p; p = p->parentWidget()) {
            const int i = f->TabPanel1()->indexOf(p);
            if (i >= 0)
                f->TabPanel1()->setCurrentIndex(i);
        }
        e->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return e;
    }
    // Types `testo` into a field over what it holds, as the user does.
    void digita(const QString& nome, const QString& testo, int riga = -1)
    {
        QLineEdit* e = metti(nome, riga);
        ASSERT_NE(e, nullptr) << nome.toStdString();
        e->selectAll();
        if (testo.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, testo);
    }
    // Tab in a field; the name of the control that has the focus afterwards.
    QString tab(const QString& nome, int riga = -1)
    {
        QLineEdit* e = metti(nome, riga);
        if (!e)
            return {};
        QTest::keyClick(e, Qt::Key_Tab);
        QWidget* dopo = QApplication::focusWidget();
        return dopo ? dopo->objectName() : QString();
    }
    void contribuenti()
    {
        sql(QStringLiteral(
            "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso,"
            " comunenascita, provnascita, comunedomicilio, provdomicilio, viaecivico) values"
            " (3, 'RSSMRA80A01H501U', 'Rossi', 'Mario', 5, 1, 1980, 'M', 'Roma', 'RM', 'Forlì', 'FC', 'Via Emilia 1'),"
            " (6, 'BNCNNA90B41F205X', 'D''Angelo', 'Anna', 0, 12, 1990, 'F', 'Milano', 'MI', 'Pavia', 'PV',"
            " 'Corso Cavour 3'),"
            " (9, 'XRSSMRA80', 'Altro', 'Ugo', 1, 1, 1950, 'M', '', '', 'Bari', 'BA', '')"));
    }
    void banche()
    {
        sql(QStringLiteral("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values"
                           " (2, 'Banca Italiana di Prova', 'Agenzia 4', 'BO', '03069', '02477', '000012345', 'IT60X'),"
                           " (5, 'Cassa Rurale', 'Sede', 'TN', '08000', '01800', '999', '')"));
    }
    QHash<QString, QVariant> riga(const QString& tabella, qint64 id)
    {
        QSqlQuery q(appoggioSQLite::db());
        q.prepare(QStringLiteral("select * from ") + tabella + QStringLiteral(" where id = ?"));
        q.addBindValue(id);
        QHash<QString, QVariant> r;
        if (!q.exec() || !q.next())
            return r;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i), rec.value(i));
        return r;
    }
    qint64 conta(const QString& tabella)
    {
        return valoreSql(QStringLiteral("select count(*) from ") + tabella).toLongLong();
    }

    QPointer<FinestraNuovoF23> f;
};
