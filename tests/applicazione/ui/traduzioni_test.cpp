// The toolkit's own texts read in Italian once the start-up set-up has run.
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

#include "applicazione/ui/Traduzioni.h"

TEST(TraduzioniToolkit, PulsantiEMenuDelToolkitInItaliano)
{
    ASSERT_TRUE(caricaTraduzioniToolkit());
    QDialogButtonBox pulsanti(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    EXPECT_EQ(pulsanti.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));

    // The right-click menu of every text field.
    QLineEdit campo;
    campo.setText(QStringLiteral("testo"));
    std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    QStringList voci;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            voci << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    EXPECT_EQ(voci,
        (QStringList { QStringLiteral("Ann&ulla"), QStringLiteral("&Rifai"), QStringLiteral("&Taglia"),
            QStringLiteral("&Copia"), QStringLiteral("&Incolla"), QStringLiteral("Elimina"),
            QStringLiteral("Seleziona tutto") }));

    // Other test programs keep the toolkit's own texts.
    delete QCoreApplication::instance()->findChild<QTranslator*>(QStringLiteral("qtbase_it"));
}
