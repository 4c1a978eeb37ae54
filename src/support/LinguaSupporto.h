#pragma once
// The texts of the support windows: each has a fixed key and an English
// default, looked up when it is used so that a translation installed for the
// user's language can take its place. Every caller passes an empty language.
#include <QLocale>
#include <QString>

namespace LinguaSupporto
{

QString f_ImpossibileConnettere(const QString& lingua = {});
// Said under f_ImpossibileConnettere when libpq cannot be loaded.
QString f_LibreriaNonDisponibile(const QString& lingua = {});
QString f_TitoloStorico(const QString& lingua = {});
QString f_TitoloTabellaStorico(const QString& lingua = {});
QString f_TitoloRichiestaIniziale(const QString& lingua = {});
QString f_TitoloRisposte(const QString& lingua = {});
QString f_TitoloTabellaRisposte(const QString& lingua = {});
QString f_TitoloRisposta(const QString& lingua = {});
QString f_PulsanteNuovaRichiesta(const QString& lingua = {});
QString f_PulsanteNuovaRisposta(const QString& lingua = {});
QString f_MessaggioTicketChiuso(const QString& lingua = {});
QString f_PulsanteAnnulla(const QString& lingua = {});
QString f_PulsanteInvio(const QString& lingua = {});
QString f_Istruzioni(const QString& lingua = {});

// Installs the program's translation of the support texts for `lingua`
// (Italian: the one shipped), replacing the one installed before; for any
// other language removes it, so that the English defaults stand. Returns
// whether a translation is installed.
bool caricaTraduzioni(const QLocale& lingua);

// The localised text of `chiave` ("LinguaSupporto.f_TitoloStorico"), or
// `predefinito` when no translation holds it.
QString testo(const char* chiave, const QString& predefinito, const QString& lingua);

} // namespace LinguaSupporto
