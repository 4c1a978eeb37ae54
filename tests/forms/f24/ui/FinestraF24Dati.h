#pragma once
// A fixture for the F24 window working on a fresh database: the window is
// the program's single instance (it deletes itself when it closes), a few
// stored taxpayers and banks, and helpers to read rows back.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

#include "app/Schema.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24/ui/FinestraNuovoF24.h"

class FinestraF24Dati : public BancaDatiProva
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
        f = FinestraNuovoF24::apriPerNuovo();
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.data()));
    }

    // True when the window has closed and gone.
    bool chiusa()
    {
        smaltisci();
        return f.isNull() && FinestraNuovoF24::aperta() == nullptr;
    }

    // Brings the tab of a control to the front and gives it the focus.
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

    // Types `testo` into a control, as the user does.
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

    void contribuenti()
    {
        sql(QStringLiteral(
            "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso,"
            " comunenascita, provnascita, comunedomicilio, provdomicilio, viaecivico) values"
            " (3, 'RSSMRA80A01H501U', 'Rossi', 'Mario', 5, 1, 1980, 'M', 'Roma', 'RM', 'Forlì', 'FC', 'Via Emilia 1'),"
            " (6, 'BNCNNA90B41F205X', 'D''Angelo', 'Anna', 0, 12, 1990, 'F', 'Milano', 'MI', 'Pavia', 'PV',"
            " 'Corso Cavour 3')"));
    }

    void banche()
    {
        sql(QStringLiteral("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values"
                           " (2, 'Banca Italiana di Prova', 'Agenzia 4', 'BO', '03069', '02477', '000012345', "
                           "'IT60X0542811101000000123456'),"
                           " (5, 'Cassa Rurale', 'Sede', 'TN', '08000', '01800', '999', '')"));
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

    // A value for every field of a form (control name -> text): each text
    // field its own text, the amounts numbers, the notes two lines.
    static ValoriF24 moduloCompleto()
    {
        ValoriF24 v;
        int n = 0;
        for (const CampiF24::Campo& c : CampiF24::campiDelega()) {
            ++n;
            if (c.controllo == CampiF24::totaleComplessivo())
                continue;
            if (c.matrice.contains(QLatin1String("Debito")))
                v.insert(c.controllo, QStringLiteral("%1,%2").arg(100 + n).arg(n % 100, 2, 10, QLatin1Char('0')));
            else if (c.matrice.contains(QLatin1String("Credito")))
                v.insert(c.controllo, QString::number(n % 7));
            else
                v.insert(c.controllo, QStringLiteral("v%1").arg(n));
        }
        v.insert(QStringLiteral("Annotazioni"), QStringLiteral("prima riga\nseconda riga"));
        v.insert(QStringLiteral("LocaliDetrazioneIci"), QStringLiteral("200"));
        v.insert(QStringLiteral("DelegaData"), QStringLiteral("16012024"));
        v.insert(QStringLiteral("iban"), QStringLiteral("IT60X0542811101000000123456"));
        v.insert(QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U"));
        v.insert(QStringLiteral("cognome"), QStringLiteral("Rossi"));
        return v;
    }

    QPointer<FinestraNuovoF24> f;
};
