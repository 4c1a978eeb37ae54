#include "forms/comune/ui/TestiInteri.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVariant>

namespace
{

const char* const CarattereBase = "carattereBase";
// Below this a text is no longer readable: it is left to the field.
constexpr int PixelMinimi = 6;
// The inner margin a text field keeps on each side of its text.
constexpr int MargineCampo = 2;

// The font's pixel size, also for a font sized in points.
int pixel(const QFont& f, const QWidget* w)
{
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return QFontMetrics(f, w).height();
}

// The largest font no bigger than `base` in which every text is at most
// `entro(i)` wide (`base` itself when they fit).
template <class Entro>
QFont adatta(const QFont& base, const QWidget* w, const QStringList& testi, Entro entro)
{
    for (int px = pixel(base, w); px >= PixelMinimi; --px) {
        QFont f = base;
        if (px != pixel(base, w))
            f.setPixelSize(px);
        const QFontMetrics m(f, w);
        bool stanno = true;
        for (int i = 0; i < testi.size() && stanno; ++i)
            stanno = m.horizontalAdvance(testi.at(i)) <= entro(i);
        if (stanno)
            return f;
    }
    QFont f = base;
    f.setPixelSize(PixelMinimi);
    return f;
}

void adattaCampo(QLineEdit* campo)
{
    const QFont base = campo->property(CarattereBase).value<QFont>();
    const int larghezza = TestiInteri::larghezzaTesto(campo);
    const QFont f = adatta(base, campo, { campo->text() }, [larghezza](int) { return larghezza; });
    if (f != campo->font())
        campo->setFont(f);
}

} // namespace

namespace TestiInteri
{

int larghezzaTesto(const QLineEdit* campo)
{
    const int cornice = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, campo) : 0;
    const QMargins m = campo->textMargins();
    return campo->width() - 2 * cornice - m.left() - m.right() - 2 * MargineCampo;
}

int larghezzaIntestazione(const QTableWidget* griglia, int colonna)
{
    const QHeaderView* h = griglia->horizontalHeader();
    return griglia->columnWidth(colonna) - 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
}

void importoIntero(QLineEdit* campo)
{
    campo->setProperty(CarattereBase, campo->font());
    QObject::connect(campo, &QLineEdit::textChanged, campo, [campo] { adattaCampo(campo); });
    adattaCampo(campo);
}

void intestazioniIntere(QTableWidget* griglia)
{
    QHeaderView* h = griglia->horizontalHeader();
    QStringList testi;
    for (int c = 0; c < griglia->columnCount(); ++c) {
        const QTableWidgetItem* item = griglia->horizontalHeaderItem(c);
        testi << (item ? item->text() : QString());
    }
    const QFont f = adatta(h->font(), h, testi, [griglia](int c) { return larghezzaIntestazione(griglia, c); });
    if (f != h->font())
        h->setFont(f);
}

} // namespace TestiInteri
