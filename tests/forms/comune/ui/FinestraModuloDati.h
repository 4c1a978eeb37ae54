#pragma once
// A fixture for a form window with field arrays and tabs (the ordinary F24,
// the F23) on a fresh database: the window is the program's single instance
// (it deletes itself when it closes), opened as "Nuovo" does, with helpers
// to type, press keys and read rows back. Each form's fixture derives from
// it and adds its own stored taxpayers and banks.
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QVariant>

#include "app/appoggioSQLite.h"
#include "common/Fixture.h"

template <class Finestra>
class FinestraModuloDati : public BancaDatiProva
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

    // "Nuovo": the window shown and active.
    void apri()
    {
        f = Finestra::apriPerNuovo();
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.data()));
    }

    // True when the window has closed and gone.
    bool chiusa()
    {
        smaltisci();
        return f.isNull() && Finestra::aperta() == nullptr;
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

    // Every column of a stored row, by name.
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

    QPointer<Finestra> f;
};
