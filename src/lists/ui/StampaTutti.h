#pragma once
// "Stampa tutti": every stored form the list matches, each printed from its
// stored row through its family's print code (never through the user's form
// window, which may hold unsaved typing), one print job per form, in list
// order, with a progress window that can be cancelled.
#include <QString>
#include <functional>

#include "app/ui/stampa/LavoroStampa.h"

class QWidget;

namespace StampaTutti {

// How one job is run: the print core by default; tests record instead.
using Esecutore = std::function<LavoroStampa::Esito(const LavoroStampa::Lavoro&, const LavoroStampa::Opzioni&)>;

struct Risultato {
    enum Stato { Completato, Annullato, Interrotto } stato = Completato;
    int stampati = 0;
    int totale = 0;
};

// Prints the forms of `tabella` that the search `ricerca` lists, without print
// dialogs, and tells the user the outcome: "Stampe completate" only when every
// form printed (a job the print server refused was not printed); otherwise
// which form stopped the batch and why, or how many printed before "Annulla".
// The print server is asked once, before the first job, whether it answers;
// when it does not, nothing is printed and that is all the batch says.
Risultato esegui(QWidget* padre, const QString& tabella, const QString& ricerca,
                 const LavoroStampa::Opzioni& opzioni = {}, const Esecutore& esecutore = {});

} // namespace StampaTutti
