#pragma once
// Small helpers shared by the source-list tests: items with an icon, the rows
// as a list of names.
#include "navigation/FGSourceListModel.h"

#include <QImage>
#include <QStringList>

namespace albero_prova
{

inline FGSourceListItem::Ptr voce(const QString& nome, qint64 badge = 0)
{
    auto v = std::make_shared<FGSourceListItem>();
    v->Name = nome;
    QImage icona(16, 16, QImage::Format_ARGB32);
    icona.fill(QColor(0x30, 0x90, 0x30));
    v->Icon = icona;
    v->BadgeCount = badge;
    return v;
}

inline QStringList righe(const FGSourceListModel& modello)
{
    QStringList testi;
    for (qint64 r = 0; r < modello.ListCount(); ++r)
        testi << modello.RowText(r);
    return testi;
}

inline QStringList nomi(const QList<FGSourceListItem::Ptr>& nodi)
{
    QStringList testi;
    for (const auto& n : nodi)
        testi << (n ? n->Name : QStringLiteral("-"));
    return testi;
}

} // namespace albero_prova
