#pragma once
// The print format with which every form is printed: our own text form of a
// page setup (paper, orientation, margins, printer), kept in the preferences
// file "zorivirivavudodu" in the generic config folder.
//
// The text is a small versioned list of key=value lines:
//
//   BrivonFormatoStampa=1
//   pagina=A4                  (QPageSize key; "Custom" for a size of its own)
//   dimensioni=595.276,841.89  (width,height of the paper in points)
//   orientamento=verticale     (or "orizzontale")
//   margini=0,0,0,0            (left,top,right,bottom in points)
//   stampante=Nome stampante   (empty: the system's default printer)
//
// A text that is not of this form (a damaged file, a file of another
// program, an empty file) gives no format: the printer keeps its defaults.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <optional>

namespace StampaLista {

struct FormatoPagina {
    QPageSize pagina = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientamento = QPageLayout::Portrait;
    QMarginsF margini; // points
    QString stampante;

    QPageLayout layout() const { return QPageLayout(pagina, orientamento, margini, QPageLayout::Point); }
    bool operator==(const FormatoPagina& o) const
    {
        return pagina.isEquivalentTo(o.pagina) && orientamento == o.orientamento && margini == o.margini
            && stampante == o.stampante;
    }
};

// Our text form of a page setup, and back. daTesto() gives nothing for a text
// it does not recognise, whatever is wrong with it.
QString testoFormato(const FormatoPagina& f);
std::optional<FormatoPagina> formatoDaTesto(const QString& testo);

// The page-setup text confirmed in the page-setup dialog during this run
// (empty at start-up: the stored file is not loaded into it).
QString& formatodistampa();

// "zorivirivavudodu" in the generic config folder.
QString percorsoPreferenze();

// Whether the preference file exists.
bool esistonoPreferenze();

// The stored page-setup text, or an empty text when there is no file or it
// cannot be read. A file far larger than any page setup is not ours and
// reads as empty.
QString LeggiFormatoDaPrefs();

// Writes `testo` as the whole preference file (written aside and renamed
// over the old one). Returns false when the file could not be written.
bool ScriviFormatoInPrefs(const QString& testo);

} // namespace StampaLista
