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
#include "forms/comune/ui/FinestraModuloDati.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24/ui/FinestraNuovoF24.h"

class FinestraF24Dati : public FinestraModuloDati<FinestraNuovoF24>
{
protected:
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
};
