#pragma once
// The about box.
#include <QWidget>

class FinestraInfo : public QWidget {
    Q_OBJECT
public:
    static FinestraInfo* istanza();
    static FinestraInfo* aperta();
    FinestraInfo();
};
