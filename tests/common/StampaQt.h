/*
 * Gives failed assertions a readable form of Qt strings, lists and variants.
 */
#pragma once
// Readable GoogleTest output for Qt values.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads belong in Qt's own
// namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QVariant& v, std::ostream* os) { *os << "QVariant(" << v.toString().toStdString() << ')'; }
QT_END_NAMESPACE
