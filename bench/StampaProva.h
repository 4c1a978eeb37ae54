#pragma once
// Shared by bench_stampa_finestra, bench_stampa_tutti and bench_stallo:
// their folders and platform, stored ordinary F24 forms with every column
// filled and the checks that the program is ready to print them, a seam that
// answers the print dialog with a PDF file (the user's answer, given at
// once), and the floor of a print: the same pages written the simplest fast
// way.
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "RispostePronte.h"
#include "app/Immagini.h"
#include "app/Schema.h"
#include "app/StampaLista.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/Disegno.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/ui/StampaListaUi.h"
#include "forms/f24/StampaF24.h"
#include "forms/f24/ui/RegistraF24.h"

namespace StampaProva
{

// The data and settings folders of a benchmark inside `cartella`, and the
// offscreen platform unless QT_QPA_PLATFORM says otherwise; before the
// application is made.
inline void ambiente(const QTemporaryDir& cartella)
{
    qputenv("XDG_DATA_HOME", (cartella.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (cartella.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A form with every column filled: amounts in the amount columns, short
// codes elsewhere, a taxpayer and an IBAN.
inline StampaF24::Valori moduloPieno()
{
    StampaF24::Valori v;
    for (const QString& c : Schema::nomiColonne(QStringLiteral("deleghef24"))) {
        if (c == QLatin1String("localidetrazioneici"))
            v.insert(c, QStringLiteral("100,00"));
        else if (c.contains(QLatin1String("debito")) || c.contains(QLatin1String("credito")))
            v.insert(c, c.contains(QLatin1String("debito")) ? QStringLiteral("1.234,56") : QStringLiteral("12,5"));
        else
            v.insert(c, QStringLiteral("AB12"));
    }
    for (const QString& c : StampaF24::chiaviIntestazione())
        v.insert(c, QStringLiteral("ROSSI"));
    v.insert(QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U"));
    v.insert(QStringLiteral("natogg"), QStringLiteral("5"));
    v.insert(QStringLiteral("natomm"), QStringLiteral("3"));
    v.insert(QStringLiteral("natoaaaa"), QStringLiteral("1970"));
    v.insert(QStringLiteral("iban"), QStringLiteral("IT60X0542811101000000123456"));
    return v;
}

// Stores `quanti` copies of moduloPieno() dated `data` for one taxpayer
// (id `contribuente`), on the program's connection. Returns the first id.
inline qint64 registraModuli(int quanti, const QString& data, qint64 contribuente = 1)
{
    const StampaF24::Valori v = moduloPieno();
    QSqlDatabase db = appoggioSQLite::db();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert or replace into intestazioni (id, codfisc, cognome, nome, natogg, natomm, "
                             "natoaaaa) values (?, ?, 'ROSSI', 'MARIO', 5, 3, 1970)"));
    q.addBindValue(contribuente);
    q.addBindValue(QStringLiteral("RSSMRA70C05H501U"));
    if (!q.exec())
        return -1;
    QStringList colonne;
    QStringList segni;
    for (const QString& c : Schema::nomiColonne(QStringLiteral("deleghef24"))) {
        if (c == QLatin1String("id"))
            continue;
        colonne << c;
        segni << QStringLiteral("?");
    }
    q.exec(QStringLiteral("select coalesce(max(id), 0) + 1 from deleghef24"));
    const qint64 primo = q.next() ? q.value(0).toLongLong() : -1;
    db.transaction();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into deleghef24 (") + colonne.join(QLatin1Char(','))
        + QStringLiteral(") values (") + segni.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (int i = 0; i < quanti; ++i) {
        for (int k = 0; k < colonne.size(); ++k) {
            const QString& c = colonne[k];
            if (c == QLatin1String("idintestazione"))
                ins.bindValue(k, contribuente);
            else if (c == QLatin1String("idintestazione2"))
                ins.bindValue(k, 0);
            else if (c == QLatin1String("delegadata"))
                ins.bindValue(k, data);
            else
                ins.bindValue(k, v.value(c));
        }
        if (!ins.exec()) {
            db.rollback();
            return -1;
        }
    }
    return db.commit() ? primo : -1;
}

// Answers the print dialog at once with a PDF file (`filePdf`), the page
// setup with its own starting format; every other dialog as RispostePronte.
class RisposteStampa : public RispostePronte
{
public:
    QString filePdf;
    bool dialogoStampa(QPrinter& stampante, QWidget*) override
    {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(filePdf);
        return true;
    }
    bool dialogoFormatoPagina(QPrinter&, QWidget*) override { return true; }
};

inline RisposteStampa* rispondi() { return rispondiCon<RisposteStampa>(); }

// After the forms are stored (`primo`, their first id, negative when that
// failed): the F24 window's form registered and the stored page format, as
// after the first print. False, said on stderr, when the data are not ready.
inline bool prontoPerStampare(qint64 primo)
{
    registraModuloF24();
    StampaLista::GeneraFormatoDiStampa();
    if (primo < 0 || !StampaLista::esistonoPreferenze()) {
        std::fprintf(stderr, "impossibile preparare l'archivio di prova\n");
        return false;
    }
    return true;
}

// The three page images of the ordinary F24, decoded as the program decodes
// them: read from the program's resources, one file each.
struct Pagine {
    QImage immagini[3];
    bool valide() const { return !immagini[0].isNull() && !immagini[1].isNull() && !immagini[2].isNull(); }
};
inline Pagine decodificaPagine()
{
    static const char* const File[3] = { "Nf24icimodc.jpg", "Nf24icimodc2.jpg", "Nf24icimodc3.jpg" };
    Pagine p;
    for (int i = 0; i < 3; ++i) {
        p.immagini[i] = QImage(Immagini::cartella() + QLatin1Char('/') + QLatin1String(File[i]));
        if (p.immagini[i].format() == QImage::Format_ARGB32)
            p.immagini[i].convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return p;
}

// The floor of one form's print job: its pages (images and texts, as the
// print places them, taken from the program's layout once) written to one
// PDF the simplest fast way, every text shaped into glyph runs inside the
// job. Returns whether the file was written.
class Pavimento
{
public:
    Pavimento()
    {
        DisegnoRegistrato r;
        StampaF24::disegna(moduloPieno(), r);
        m_voci = r.voci();
    }
    bool stampa(const QString& file, const Pagine& pagine) const
    {
        QPdfWriter w(file);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        const qreal sx = w.logicalDpiX() / 72.0;
        const qreal sy = w.logicalDpiY() / 72.0;
        QPainter p(&w);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(QColor(0, 0, 0));
        int pagina = 1;
        for (const DisegnoRegistrato::Voce& v : m_voci) {
            if (v.pagina != pagina) {
                w.newPage();
                pagina = v.pagina;
            }
            if (v.tipo == DisegnoRegistrato::Voce::Immagine) {
                const QRectF d(v.destinazione.x() * sx, v.destinazione.y() * sy, v.destinazione.width() * sx,
                    v.destinazione.height() * sy);
                p.drawImage(d, pagine.immagini[std::clamp(v.pagina, 1, 3) - 1], v.sorgente);
            } else {
                QTextLayout l(v.testo, fontStampa(v.famiglia, v.punti, v.grassetto), &w);
                l.beginLayout();
                QTextLine riga = l.createLine();
                l.endLayout();
                const QPointF origine(v.x * sx, v.y * sy - riga.ascent());
                for (const QGlyphRun& g : l.glyphRuns())
                    p.drawGlyphRun(origine, g);
            }
        }
        return p.end();
    }

private:
    QList<DisegnoRegistrato::Voce> m_voci;
};

// Runs `a` and `b` in turn, `volte` times each, alternating which goes
// first (a b, b a, a b, ...); each returns its time in ms or a negative
// number on failure. The medians, or negative when a run failed.
struct Mediane {
    double a = -1;
    double b = -1;
};
inline Mediane alterna(int volte, const std::function<double()>& a, const std::function<double()>& b)
{
    std::vector<double> ta;
    std::vector<double> tb;
    for (int i = 0; i < volte; ++i) {
        for (int lato = 0; lato < 2; ++lato) {
            const bool primaA = i % 2 == 0;
            const bool tocca = (lato == 0) == primaA;
            const double t = tocca ? a() : b();
            if (t < 0)
                return {};
            (tocca ? ta : tb).push_back(t);
        }
    }
    auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return { mediana(ta), mediana(tb) };
}

} // namespace StampaProva
