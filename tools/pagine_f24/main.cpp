// Draws the page images of a form from its layout table:
// pagine_f24 TABLE OUTDIR [DPI [NAME1 NAME2 ...]]. Run by the build; page k of
// the table is written as NAMEk into OUTDIR (by default the ordinary F24's
// "Nf24icimodc.jpg", "Nf24icimodc2.jpg" and "Nf24icimodc3.jpg"). The drawing
// itself is in TabellaPagine.h.
#include <QDir>
#include <QGuiApplication>

#include "TabellaPagine.h"

using namespace TabellaPagine;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        errore(QStringLiteral("uso: pagine_f24 TABELLA CARTELLA [DPI [NOME1 NOME2 ...]]"));
    const int dpi = args.size() > 3 ? args[3].toInt() : 200;
    if (dpi < 50 || dpi > 600)
        errore(QStringLiteral("risoluzione non valida"));

    QList<Riga> righe;
    QList<Spostamento> spostamenti;
    leggiTabella(args[1], righe, spostamenti);
    QDir().mkpath(args[2]);

    QStringList nomi = args.mid(4);
    if (nomi.isEmpty())
        nomi = { QStringLiteral("Nf24icimodc.jpg"), QStringLiteral("Nf24icimodc2.jpg"), QStringLiteral("Nf24icimodc3.jpg") };
    if (nomi.size() > 9)
        errore(QStringLiteral("al massimo nove pagine"));
    for (int pagina = 1; pagina <= nomi.size(); ++pagina) {
        const QImage img = disegnaPagina(righe, spostamenti, pagina, dpi);
        const QString file = QDir(args[2]).filePath(nomi[pagina - 1]);
        if (!img.save(file, "JPG", 90))
            errore(QStringLiteral("impossibile scrivere %1").arg(file));
    }
    return 0;
}
