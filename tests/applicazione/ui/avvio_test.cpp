// The program's start-up steps, through the one function main() calls: the
// style, the names, the toolkit's Italian texts, the support texts in the
// system's language and the real dialog seam.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/Interazione.h"
#include "app/Versione.h"
#include "app/ui/InterazioneQt.h"
#include "applicazione/ui/Avvio.h"
#include "support/LinguaSupporto.h"

TEST(AvvioProgramma, StileNomiTestiItalianiEFinestreVere)
{
    const struct {
        QLocale lingua;
        QString supporto; // the support window's cancel button
    } casi[] = {
        { QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("Annulla") },
        { QLocale(QLocale::Italian, QLocale::Switzerland), QStringLiteral("Annulla") },
        { QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Cancel") },
        { QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Cancel") },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.lingua.name().toStdString());
        // A desktop that gives another style, and nothing set up yet.
        ASSERT_NE(QApplication::setStyle(QStringLiteral("Windows")), nullptr);
        QCoreApplication::setApplicationName(QString());
        QCoreApplication::setOrganizationName(QString());
        std::unique_ptr<Interazione> prima = Interazione::imposta(nullptr);

        preparaApplicazione(c.lingua);

        EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
        EXPECT_EQ(QCoreApplication::applicationName(), Versione::NomeProgramma());
        EXPECT_EQ(QCoreApplication::applicationVersion(), Versione::ShortVersion());
        EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Dravonte"));
        // The toolkit's own buttons read in Italian whatever the system's language.
        QDialogButtonBox pulsanti(QDialogButtonBox::Cancel);
        EXPECT_EQ(pulsanti.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
        EXPECT_EQ(LinguaSupporto::f_PulsanteAnnulla(), c.supporto);
        EXPECT_NE(dynamic_cast<InterazioneQt*>(&Interazione::corrente()), nullptr);

        // Back as the other tests expect them.
        Interazione::imposta(std::move(prima));
        LinguaSupporto::caricaTraduzioni(QLocale::c());
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(QStringLiteral("qtbase_it")))
            delete t;
        EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
                  QStringLiteral("Cancel"));
    }
}
