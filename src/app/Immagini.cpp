#include "app/Immagini.h"

#include <QHash>

namespace Immagini {
namespace {

QString& cartellaCorrente()
{
    static QString c = QStringLiteral(":/immagini");
    return c;
}

QHash<QString, QImage>& slots_()
{
    static QHash<QString, QImage> s;
    return s;
}

int g_letture = 0;

const QImage& carica(const char* file)
{
    static const QImage vuota;
    const QString nome = QString::fromLatin1(file);
    auto& s = slots_();
    auto it = s.find(nome);
    if (it != s.end())
        return *it;
    ++g_letture;
    QImage img(cartellaCorrente() + QLatin1Char('/') + nome);
    if (img.isNull())
        return vuota;
    return *s.insert(nome, img);
}

} // namespace

const QImage& folder1() { return carica("folder.png"); }
const QImage& books() { return carica("books.png"); }
const QImage& nuovof23c() { return carica("nuovof23c.jpg"); }
const QImage& nuovof23c2() { return carica("nuovof23c2.jpg"); }
const QImage& nuovof23c3() { return carica("nuovof23c3.jpg"); }
const QImage& Nf24icimodc() { return carica("Nf24icimodc.jpg"); }
const QImage& Nf24icimodc2() { return carica("Nf24icimodc2.jpg"); }
const QImage& Nf24icimodc3() { return carica("Nf24icimodc3.jpg"); }
const QImage& logobackdrop() { return carica("logobrivon.png"); }
const QImage& ritagliof24() { return carica("ritagliof24.png"); }
const QImage& F24sempl() { return carica("F24sempl.jpg"); }
const QImage& ModF24ID1() { return carica("ModF24ID1.jpg"); }
const QImage& ModF24ID2() { return carica("ModF24ID2.jpg"); }
const QImage& ModF24ID3() { return carica("ModF24ID3.jpg"); }

QString cartella() { return cartellaCorrente(); }
void impostaCartella(const QString& c) { cartellaCorrente() = c; }
void dimenticaTutte() { slots_().clear(); }
int lettureFile() { return g_letture; }

} // namespace Immagini
