#pragma once
// The application object: start-up of the local database, shut-down, and the
// four menu items the application handles (backup, restore, print format,
// about box).
#include <QObject>
#include <QString>

#include "app/FileArchivio.h"

class QWidget;

class App : public QObject {
    Q_OBJECT
public:
    // The one application object, created on first use.
    static App* istanza();

    // Start-up: opens (and upgrades) or creates "brivon.sdb", then warns about
    // a data file of the former database engine. Returns false when another
    // copy already runs on the data file: the program then ends.
    bool Event_Open();
    // The same start in two halves, for the program's own start: the first
    // takes the lock (false: another copy runs, as above); the second, once
    // the main window is on screen, opens the data file and says what it
    // found.
    bool iniziaApertura();
    void completaApertura();
    // The program's start as a user sees it: the lock (false: another copy
    // runs, and no window is made), then the main window on screen, and the
    // data file opened right after its first paint.
    bool avviaProgramma();
    // Shut-down: commit and close the database, release its lock.
    void Event_Close();
    // Brings a file of an earlier version to the current tables, in place.
    void AggiornamentoDatabase();

    bool _BackUpRipristinoEseguireBackup_Action();
    bool _BackUpRipristinoEseguireripristino_Action();
    bool _ArchivioFormatodistampa_Action();
    bool _ArchivioInfosuBrivon_Action();

    // The quit command: closes the main window (which may ask and refuse)
    // and, once it is gone, ends the program.
    void esci();

    bool AutoQuit() const { return m_autoQuit; }

    // The warning shown while "pagamenti.sdb" exists.
    static QString avvisoVecchioArchivio();
    // Where "pagamenti.sdb" is looked for: the program's folder and the data folder.
    static QStringList percorsiVecchioArchivio();

signals:
    // The second half of the start has run: the data file was dealt with
    // and what it held was said.
    void aperturaCompletata();

private:
    App();
    // No data file, but data kept by a restore beside it: asks whether to put
    // the newest kept file back, make an empty file, or neither (nothing made).
    FileArchivio::Esito decidiDatiMancanti(const FileArchivio::Esito& esito, QWidget* padre);
    bool m_autoQuit = false;
};
