#pragma once
// A form drawn into a PDF through the Qt drawing, as the print does, for the
// tests that read it back with poppler (app/stampa/TestoPdf.h).
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <functional>

#include "app/stampa/DisegnoQt.h"

// Writes `file`: an A4 page at 1200 dots per inch, no margins, drawn by
// `disegna`. False when the PDF could not be finished.
inline bool scriviPdfModulo(const QString& file, const std::function<void(Disegno&)>& disegna)
{
    QPdfWriter w(file);
    w.setResolution(1200);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    DisegnoQt d(p, &w);
    disegna(d);
    return p.end();
}

// Keeps a copy of `file` where the environment variable `variabile` says,
// when it is set, for a look at the PDF.
inline void copiaPdfSeRichiesta(const QString& file, const char* variabile)
{
    const QString dove = qEnvironmentVariable(variabile);
    if (!dove.isEmpty()) {
        QFile::remove(dove);
        QFile::copy(file, dove);
    }
}
