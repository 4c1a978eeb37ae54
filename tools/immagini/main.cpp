// Draws the program's own pictures at build time: the two navigation icons,
// the about-box banner and the logo of the main window.
//
//   brivon_immagini <output folder>
//
// Writes folder.png, books.png, ritagliof24.png and logobrivon.png there.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cstdio>

namespace {

// Brand colours.
const QColor Blu(0x17, 0x36, 0x5d);
const QColor BluChiaro(0x2a, 0x5c, 0x99);
const QColor Ambra(0xf2, 0xa9, 0x3b);
const QColor AmbraScura(0xb9, 0x78, 0x1c);

QFont carattere(int pixel, bool grassetto)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    return f;
}

QImage trasparente(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// 16 x 16 folder, drawn on whole pixels so that it stays crisp: a tab on
// the back panel and a lighter front flap.
QImage cartella()
{
    QImage img = trasparente(16, 16);
    QPainter p(&img);
    const QColor retro(0xe0, 0x9a, 0x30);
    p.fillRect(QRect(1, 2, 6, 3), AmbraScura);   // tab
    p.fillRect(QRect(1, 4, 14, 10), AmbraScura); // back panel
    p.fillRect(QRect(2, 5, 12, 8), retro);
    p.fillRect(QRect(2, 3, 4, 2), retro);        // tab open onto the panel
    p.fillRect(QRect(1, 7, 14, 7), AmbraScura);  // front flap
    QLinearGradient g(0, 8, 0, 13);
    g.setColorAt(0, QColor(0xfd, 0xd8, 0x86));
    g.setColorAt(1, Ambra);
    p.fillRect(QRect(2, 8, 12, 5), g);
    p.fillRect(QRect(2, 8, 12, 1), QColor(0xfe, 0xe7, 0xb4));
    return img;
}

// 16 x 16 books: three volumes standing on a shelf, each with a spine band.
QImage libri()
{
    QImage img = trasparente(16, 16);
    QPainter p(&img);
    struct Libro {
        int x, larghezza, alto;
        QColor colore;
    };
    const Libro volumi[] = {
        {1, 4, 2, BluChiaro},
        {5, 4, 1, QColor(0xb8, 0x3b, 0x3b)},
        {9, 5, 4, QColor(0x3c, 0x8d, 0x5a)},
    };
    for (const Libro& l : volumi) {
        const QRect r(l.x, l.alto, l.larghezza, 14 - l.alto);
        p.fillRect(r, l.colore.darker(150));
        p.fillRect(r.adjusted(1, 1, -1, -1), l.colore);
        // Light edge on the left of the spine and two bands.
        p.fillRect(QRect(r.left() + 1, r.top() + 1, 1, r.height() - 2), l.colore.lighter(135));
        p.fillRect(QRect(r.left() + 1, r.top() + 2, r.width() - 2, 1), Ambra);
        p.fillRect(QRect(r.left() + 1, r.bottom() - 2, r.width() - 2, 1), Ambra);
    }
    // Shelf.
    p.fillRect(QRect(0, 14, 16, 1), QColor(0x6b, 0x4a, 0x2b));
    return img;
}

// A sheet of a payment form: white page, header band and rows of boxes.
void foglio(QPainter& p, const QRectF& r, qreal angolo, qreal opacita)
{
    p.save();
    p.translate(r.center());
    p.rotate(angolo);
    p.translate(-r.width() / 2, -r.height() / 2);
    p.setOpacity(opacita);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(3, 4, r.width(), r.height()), 4, 4);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, r.width(), r.height()), 4, 4);
    p.setBrush(BluChiaro);
    p.drawRect(QRectF(8, 8, r.width() - 16, 10));
    p.setBrush(QColor(0xdd, 0xe6, 0xf1));
    for (qreal y = 26; y + 8 < r.height() - 8; y += 13) {
        p.drawRect(QRectF(8, y, r.width() * 0.45, 8));
        p.drawRect(QRectF(r.width() * 0.55, y, r.width() * 0.45 - 8, 8));
    }
    p.restore();
}

// 600 x 158 banner of the about box. The lower-left corner stays plain and
// dark: the version is written there in white.
QImage banner()
{
    QImage img(600, 158, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sfondo(0, 0, 600, 158);
    sfondo.setColorAt(0, Blu);
    sfondo.setColorAt(1, BluChiaro);
    p.fillRect(img.rect(), sfondo);

    // Soft circles behind the sheets.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(505, 40), 120, 120);
    p.setBrush(QColor(255, 255, 255, 12));
    p.drawEllipse(QPointF(380, 170), 80, 80);

    foglio(p, QRectF(410, 22, 92, 122), -8, 0.75);
    foglio(p, QRectF(468, 16, 92, 122), 6, 1.0);

    // Amber seal with a tick on the front sheet.
    p.setBrush(Ambra);
    p.drawEllipse(QPointF(548, 118), 20, 20);
    QPen spunta(Qt::white, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(spunta);
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(539, 118);
    tick.lineTo(546, 125);
    tick.lineTo(558, 111);
    p.drawPath(tick);

    // Name and description.
    p.setPen(Qt::white);
    p.setFont(carattere(60, true));
    p.drawText(QPointF(28, 78), QStringLiteral("Brivon"));
    p.fillRect(QRectF(31, 92, 64, 4), Ambra);
    p.setPen(QColor(0xd4, 0xe2, 0xf4));
    p.setFont(carattere(16, false));
    p.drawText(QPointF(30, 118), QStringLiteral("Modelli di pagamento F24 e F23"));
    return img;
}

// 205 x 122 logo: an emblem (a form sheet with a tick) over the name. The
// main window's navigation lies over the top 22 points of the logo, so the
// drawing keeps clear of them.
QImage logo()
{
    QImage img = trasparente(205, 122);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    constexpr qreal scala = 0.82;
    p.translate(205 * (1 - scala) / 2, 23);
    p.scale(scala, scala);

    const QRectF emblema(78.5, 8, 48, 48);
    QLinearGradient g(emblema.topLeft(), emblema.bottomRight());
    g.setColorAt(0, BluChiaro);
    g.setColorAt(1, Blu);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(emblema, 10, 10);

    // Sheet with a folded corner.
    QPainterPath carta;
    carta.moveTo(92, 17);
    carta.lineTo(108, 17);
    carta.lineTo(115, 24);
    carta.lineTo(115, 47);
    carta.lineTo(92, 47);
    carta.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(carta);
    p.setBrush(QColor(0xc9, 0xd8, 0xeb));
    QPainterPath piega;
    piega.moveTo(108, 17);
    piega.lineTo(115, 24);
    piega.lineTo(108, 24);
    piega.closeSubpath();
    p.drawPath(piega);
    p.setBrush(QColor(0xc9, 0xd8, 0xeb));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(96, 28 + i * 5, 12 - i * 2, 2));

    p.setBrush(Ambra);
    p.drawEllipse(QPointF(117, 45), 8, 8);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(113.5, 45);
    tick.lineTo(116.5, 48);
    tick.lineTo(121, 42.5);
    p.drawPath(tick);

    p.setPen(Blu);
    p.setFont(carattere(30, true));
    p.drawText(QRectF(0, 60, 205, 36), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Brivon"));
    p.setPen(QColor(0x5a, 0x6b, 0x80));
    p.setFont(carattere(11, false));
    p.drawText(QRectF(0, 96, 205, 18), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Modelli F24 e F23"));
    return img;
}

bool salva(const QImage& img, const QString& cartella, const char* nome)
{
    const QString percorso = cartella + QLatin1Char('/') + QLatin1String(nome);
    if (img.convertToFormat(QImage::Format_ARGB32).save(percorso, "PNG"))
        return true;
    std::fprintf(stderr, "brivon_immagini: cannot write %s\n", qPrintable(percorso));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList argomenti = QGuiApplication::arguments();
    if (argomenti.size() != 2) {
        std::fprintf(stderr, "usage: brivon_immagini <output folder>\n");
        return 2;
    }
    const QString cartellaUscita = argomenti.at(1);
    if (!QDir().mkpath(cartellaUscita)) {
        std::fprintf(stderr, "brivon_immagini: cannot create %s\n", qPrintable(cartellaUscita));
        return 1;
    }
    const bool ok = salva(cartella(), cartellaUscita, "folder.png") && salva(libri(), cartellaUscita, "books.png")
        && salva(banner(), cartellaUscita, "ritagliof24.png") && salva(logo(), cartellaUscita, "logobrivon.png");
    return ok ? 0 : 1;
}
