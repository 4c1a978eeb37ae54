#pragma once
// A fresh data folder for one mail test whose settings go under "Mail/";
// after the test, the program's own sender, port and reply wait are back.
// Header only: tests of the core and of the windows both use it.
#include <QString>
#include <QVariant>

#include "app/Impostazioni.h"
#include "common/Fixture.h"
#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"
#include "support/ControlloServizi.h"

class MailProva : public CartellaDatiProva
{
protected:
    void TearDown() override
    {
        InvioMailGlob::azzera();
        InvioMailS::portaPerProve(0);
        InvioMailS::attesaRispostaPerProve(0);
        CartellaDatiProva::TearDown();
    }
    static void imposta(const char* chiave, const QVariant& v)
    {
        Impostazioni::imposta(QStringLiteral("Mail/") + QLatin1String(chiave), v);
    }
};
