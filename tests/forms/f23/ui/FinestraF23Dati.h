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

#include "forms/comune/ui/FinestraModuloDati.h"
#include "forms/f23/ui/FinestraNuovoF23.h"

class FinestraF23Dati : public FinestraModuloDati<FinestraNuovoF23>
{
protected:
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
};
