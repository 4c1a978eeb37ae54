// A picture of the source-list control with two sections and nested items,
// written where BRIVON_SCHERMATA says (run under a real display server to
// look at it); skipped otherwise.
#include "app/Immagini.h"
#include "navigation/ui/ListaProva.h"

#include <QDir>
#include <QFileInfo>

using albero_prova::voce;
using Ptr = FGSourceListItem::Ptr;

namespace
{

Ptr conIcona(const char* nome, const QImage& icona, qint64 badge = 0)
{
    Ptr v = voce(QString::fromUtf8(nome), badge);
    if (!icona.isNull())
        v->Icon = icona;
    return v;
}

} // namespace

TEST(Schermata, ListaConDueSezioni)
{
    // An unset variable and an empty one both read as an empty string, so either skips the test
    // before any window is made.
    const QString percorso = qEnvironmentVariable("BRIVON_SCHERMATA");
    if (percorso.isEmpty())
        GTEST_SKIP() << "BRIVON_SCHERMATA not set";

    const QImage cartella = Immagini::folder1();
    const QImage libri = Immagini::books();
    const QString moduli = QStringLiteral("Moduli");
    const QString archivi = QStringLiteral("Archivi");

    FGSourceList lista;
    lista.setWindowTitle(QStringLiteral("Brivon"));
    lista.resize(220, 360);
    lista.SetStyle(1);
    lista.AppendSection(moduli, false, false);
    lista.AppendItem(conIcona("Modelli F24", cartella), moduli, -1, -1);
    // The index is taken before the children are appended, because LastItemIndex moves on with
    // them: below it is read again for a child.
    const qint64 f24 = lista.LastItemIndex();
    lista.AppendItem(conIcona("Nuovo", libri), moduli, f24, -1);
    lista.AppendItem(conIcona("Elenco", libri), moduli, f24, -1);
    // LastItemIndex() is evaluated before AppendItem runs, so it refers to "Elenco", appended just
    // above, and not to "Per anno" itself.
    lista.AppendItem(conIcona("Per anno", libri, 4), moduli, f24, lista.LastItemIndex());
    lista.AppendItem(conIcona("Modelli F24 semplificati", cartella), moduli, -1, -1);
    const qint64 semplificati = lista.LastItemIndex();
    lista.AppendItem(conIcona("Nuovo", libri), moduli, semplificati, -1);
    lista.AppendItem(conIcona("Elenco", libri), moduli, semplificati, -1);
    lista.AppendItem(conIcona("Modelli F23", cartella), moduli, -1, -1);
    const qint64 f23 = lista.LastItemIndex();
    lista.AppendItem(conIcona("Nuovo", libri), moduli, f23, -1);
    lista.AppendItem(conIcona("Elenco", libri, 7), moduli, f23, -1);
    lista.AppendSection(archivi, true, false);
    lista.AppendItem(conIcona("Contribuenti", cartella), archivi, -1, -1);
    // The index 0 is "Contribuenti" and the 1 further down is "Banche", by the order in which they
    // entered this section.
    lista.AppendItem(conIcona("Nuovo", libri), archivi, 0, -1);
    lista.AppendItem(conIcona("Elenco", libri), archivi, 0, -1);
    lista.AppendItem(conIcona("Banche", cartella), archivi, -1, -1);
    lista.AppendItem(conIcona("Nuova", libri), archivi, 1, -1);
    Ptr supporto = conIcona("Chiavetta di backup", libri);
    lista.AppendItem(supporto, archivi, -1, -1);
    supporto->SetEjectButton(true);
    ASSERT_EQ(lista.ErrorCode(), 0);

    lista.ExpandItemAtIndex(true, moduli, f24, -1);
    lista.ExpandItemAtIndex(false, archivi, 0, -1);
    // The row is looked up from the item, the second child of "Modelli F24", and only after the
    // expansions: a child of a collapsed group has no row, and opening groups shifts the rows
    // below them.
    lista.SetListIndex(lista.RowNumberOfItem(lista.GetSection(moduli)->Children.at(f24)->Children.at(1).get()));

    lista.show();
    lista.activateWindow();
    // Only exposure is required. The results of the later waits are dropped, so without activation
    // or focus the picture is still taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    (void)QTest::qWaitForWindowActive(&lista);
    lista.setFocus();
    // the selection drawn as focused (a display server may not give the focus)
    (void)QTest::qWaitFor([&] { return lista.hasFocus(); });
    QCoreApplication::sendPostedEvents();

    // Saving does not create folders, so the missing ones are made first. The image format follows
    // the suffix of the path.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    ASSERT_TRUE(lista.grab().save(percorso));
}
