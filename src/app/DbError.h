#pragma once
// The one error type of storage code: it carries the database's own text,
// which window code shows in a message box.
#include <QString>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& testo)
        : std::runtime_error(testo.toStdString()), m_testo(testo) {}
    const QString& testo() const { return m_testo; }

private:
    QString m_testo;
};
