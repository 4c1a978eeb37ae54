<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>LinguaSupporto</name>
    <message>
        <source>LinguaSupporto.f_ImpossibileConnettere</source>
        <translation>Impossibile connettersi. Controlla la connessione a internet e riprova!</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_LibreriaNonDisponibile</source>
        <translation>La libreria del database di assistenza non è disponibile.</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_TitoloStorico</source>
        <translation>Lo storico delle tue richieste</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_TitoloTabellaStorico</source>
        <translation>Data&#9;Richiesta</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_TitoloRichiestaIniziale</source>
        <translation>La tua richiesta</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_TitoloRisposte</source>
        <translation>Risposte</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_TitoloTabellaRisposte</source>
        <translation>Mittente&#9;Testo</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_TitoloRisposta</source>
        <translation>Risposta</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_PulsanteNuovaRichiesta</source>
        <translation>Nuova richiesta</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_PulsanteNuovaRisposta</source>
        <translation>Nuova risposta</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_MessaggioTicketChiuso</source>
        <translation>Ticket chiuso. Non è consentita nessun&apos;altra risposta!</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_PulsanteAnnulla</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_PulsanteInvio</source>
        <translation>Invia</translation>
    </message>
    <message>
        <source>LinguaSupporto.f_Istruzioni</source>
        <translation>Istruzioni:
vi preghiamo di inviare domande, segnalazioni di errori e richieste di nuove funzioni solo per il programma che state usando.
Se la richiesta è la segnalazione di un errore, descriveteci nei dettagli cosa stavate facendo prima di vedere il problema (pulsante premuto, finestra mostrata...). Questo ci aiuta a trovare e risolvere il problema rapidamente.
Per leggere le nostre risposte, riaprite la finestra dell&apos;assistenza.
Serve una connessione a internet attiva.

Grazie. Dravonte</translation>
    </message>
    <message>
        <source>TestiSupporto.forseRegistrata</source>
        <translation>La richiesta potrebbe essere stata registrata: controlla l&apos;elenco prima di inviarla di nuovo.</translation>
    </message>
    <message>
        <source>TestiSupporto.letturaRichieste</source>
        <translation>Lettura delle richieste di assistenza non riuscita:</translation>
    </message>
    <message>
        <source>TestiSupporto.letturaRichiesta</source>
        <translation>Lettura della richiesta di assistenza non riuscita:</translation>
    </message>
    <message>
        <source>TestiSupporto.segnaLetto</source>
        <translation>Aggiornamento del messaggio letto non riuscito:</translation>
    </message>
    <message>
        <source>TestiSupporto.invioRichiesta</source>
        <translation>Invio della richiesta non riuscito:</translation>
    </message>
    <message>
        <source>TestiSupporto.invioRisposta</source>
        <translation>Invio della risposta non riuscito:</translation>
    </message>
    <message>
        <source>ControlloVersione.testoErroreLettura</source>
        <translation>Controllo della nuova versione non riuscito:</translation>
    </message>
</context>
</TS>
