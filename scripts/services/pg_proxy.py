"""A TCP proxy in front of the test PostgreSQL that can misbehave on purpose.

It listens on a control port of 127.0.0.1 and takes one command per
connection, answering one line:
  nuovo              a new proxy listener of the caller's own; answers its port
  modo <port> <modo> [ms]
                     how that listener's new exchanges behave from now on;
                     answers "ok". The modes:
                       normale        forwards everything
                       prima-login    accepts the connection and answers
                                      nothing: the login never ends
                       dopo-login     forwards the login, then nothing more
                                      either way: the server seems to stop
                                      answering its first statement
                       in-istruzione [n]
                                      forwards the login, n whole answers
                                      (none unless given) and the first
                                      message of the next answer, then
                                      nothing more: a statement the server
                                      began to answer and never finished
                       lento <ms>     every answer of the server after login
                                      reaches the client that many
                                      milliseconds late (once per answer)
                       rifiuta-login  answers the login itself with a refusal
                                      (password authentication failed)
                       cade-dopo-insert
                                      forwards everything until a statement
                                      holding INSERT has reached the server,
                                      then drops the client's connection;
                                      the server finishes the statement
                       satura         forwards the login; as the first
                                      statement starts to arrive, sends the
                                      client 16 MB of ParameterStatus messages
                                      and reads nothing more from it until the
                                      client has taken them all, then goes on
                                      as "normale": a client that only waits
                                      to write while a statement larger than
                                      the socket buffers goes out never ends
                                      it
  blocca <port>      the same as "modo <port> dopo-login", also for the
                     connections of that listener already logged in
  sblocca <port>     the same as "modo <port> normale", for new connections
  ritarda <port> <ms> every message of the server after login reaches the
                     client that many milliseconds late; answers "ok"
The proxy reads the server's messages (type byte, length) to find the end of
the login, so it works only on connections without TLS.
"""
import argparse
import asyncio
import signal
import struct


class Ascoltatore:
    def __init__(self):
        self.bloccato = False  # "blocca": every connection, logged in, stalls
        self.ritardo = 0.0  # "ritarda": each message after login
        self.modo = "normale"
        self.ms = 0


RICHIESTE_CIFRATURA = (80877103, 80877104)  # SSLRequest, GSSENCRequest


def errore_login():
    """An ErrorResponse as the server sends it for a wrong password."""
    campi = b"SFATAL\0VFATAL\0C28P01\0Mautenticazione con password non riuscita (proxy di prova)\0\0"
    return b"E" + struct.pack("!I", len(campi) + 4) + campi


async def per_sempre():
    await asyncio.Event().wait()


def parametri_in_piena():
    """16 MB of ParameterStatus messages, each short enough for any client."""
    campi = b"brivon_prova\0" + b"x" * 8000 + b"\0"
    messaggio = b"S" + struct.pack("!I", len(campi) + 4) + campi
    return messaggio * (16 * 1024 * 1024 // len(messaggio))


async def travasa_client(lettore, scrittore, stato, conn):
    """Client to server: stops for good once the listener stalls after login."""
    try:
        # Before the startup message the client may ask for TLS or GSS
        # encryption; the server answers each with one byte.
        while True:
            testa = await lettore.readexactly(8)
            lunghezza, codice = struct.unpack("!II", testa)
            if lunghezza == 8 and codice in RICHIESTE_CIFRATURA:
                if conn["modo"] == "rifiuta-login":
                    conn["cliente"].write(b"N")
                    await conn["cliente"].drain()
                    continue
                conn["brevi"] += 1
                scrittore.write(testa)
                await scrittore.drain()
                continue
            corpo = await lettore.readexactly(lunghezza - 8)
            if conn["modo"] == "rifiuta-login":
                conn["cliente"].write(errore_login())
                await conn["cliente"].drain()
                conn["cliente"].close()
                return
            scrittore.write(testa + corpo)
            await scrittore.drain()
            break
        while True:
            dati = await lettore.read(65536)
            if not dati:
                break
            if conn["loggato"] and (stato.bloccato or conn["modo"] == "dopo-login"):
                await per_sempre()
            if conn["loggato"] and conn["modo"] == "satura" and not conn.get("saturato"):
                conn["saturato"] = True
                conn["cliente"].write(parametri_in_piena())
                await conn["cliente"].drain()
            scrittore.write(dati)
            await scrittore.drain()
            if conn["loggato"] and conn["modo"] == "cade-dopo-insert" and b"INSERT" in dati.upper():
                # The statement is with the server, which goes on with it; the
                # client loses its connection before any answer.
                conn["taglia"] = True
                conn["cliente"].close()
                break
    except (ConnectionError, asyncio.IncompleteReadError, asyncio.CancelledError):
        pass
    finally:
        if not conn.get("taglia"):
            scrittore.close()


async def travasa_server(lettore, scrittore, stato, conn):
    """Server to client, message by message, so the end of the login is seen."""
    try:
        while conn["brevi"] > 0:
            b = await lettore.readexactly(1)
            conn["brevi"] -= 1
            scrittore.write(b)
            await scrittore.drain()
            if b in (b"S", b"G"):
                # encrypted from here on: forwarded as it comes, never stalled
                while True:
                    dati = await lettore.read(65536)
                    if not dati:
                        return
                    scrittore.write(dati)
                    await scrittore.drain()
        nuova_risposta = True
        while True:
            testa = await lettore.readexactly(5)
            tipo, lunghezza = testa[:1], struct.unpack("!I", testa[1:])[0]
            corpo = await lettore.readexactly(lunghezza - 4)
            if conn.get("taglia"):
                # the client is gone: the server's answers are read and dropped
                # until it is ready again, then its connection is closed too
                if tipo == b"Z":
                    return
                continue
            if conn["loggato"]:
                if stato.bloccato:
                    await per_sempre()
                if conn["modo"] == "in-istruzione" and conn["risposte"] >= conn["ms"] and conn["inoltrati"] >= 1:
                    await per_sempre()
                if conn["modo"] == "lento" and nuova_risposta and conn["ms"] > 0:
                    await asyncio.sleep(conn["ms"] / 1000.0)
                if stato.ritardo > 0:
                    await asyncio.sleep(stato.ritardo)
                    if stato.bloccato:
                        await per_sempre()
                conn["inoltrati"] += 1
            nuova_risposta = tipo == b"Z"
            scrittore.write(testa + corpo)
            await scrittore.drain()
            if tipo == b"Z":
                if conn["loggato"]:
                    conn["risposte"] += 1
                conn["inoltrati"] = 0
                conn["loggato"] = True
    except (ConnectionError, asyncio.IncompleteReadError, asyncio.CancelledError):
        pass
    finally:
        scrittore.close()


MODI = ("normale", "prima-login", "dopo-login", "in-istruzione", "lento", "rifiuta-login", "cade-dopo-insert",
        "satura")


async def principale(o):
    ascoltatori = {}
    server = []

    def gestore(stato):
        async def connessione(cl_lettore, cl_scrittore):
            conn = {"loggato": False, "brevi": 0, "modo": stato.modo, "ms": stato.ms, "inoltrati": 0, "risposte": 0,
                    "cliente": cl_scrittore}
            if conn["modo"] == "prima-login":
                # keeps the connection open and answers nothing
                try:
                    while await cl_lettore.read(65536):
                        pass
                finally:
                    cl_scrittore.close()
                return
            try:
                sv_lettore, sv_scrittore = await asyncio.open_connection("127.0.0.1", o.porta_postgres)
            except OSError:
                cl_scrittore.close()
                return
            await asyncio.gather(travasa_client(cl_lettore, sv_scrittore, stato, conn),
                                 travasa_server(sv_lettore, cl_scrittore, stato, conn))
            sv_scrittore.close()
        return connessione

    async def controllo(lettore, scrittore):
        try:
            parole = (await asyncio.wait_for(lettore.readline(), 10)).decode().split()
            risposta = "errore"
            if parole == ["nuovo"]:
                stato = Ascoltatore()
                srv = await asyncio.start_server(gestore(stato), "127.0.0.1", 0)
                porta = srv.sockets[0].getsockname()[1]
                ascoltatori[porta] = stato
                server.append(srv)
                risposta = str(porta)
            elif len(parole) >= 2 and parole[1].isdigit() and int(parole[1]) in ascoltatori:
                stato = ascoltatori[int(parole[1])]
                if parole[0] == "blocca" and len(parole) == 2:
                    stato.bloccato = True
                    risposta = "ok"
                elif parole[0] == "sblocca" and len(parole) == 2:
                    stato.bloccato = False
                    stato.modo = "normale"
                    risposta = "ok"
                elif parole[0] == "ritarda" and len(parole) == 3 and parole[2].isdigit():
                    stato.ritardo = int(parole[2]) / 1000.0
                    risposta = "ok"
                elif parole[0] == "modo" and len(parole) in (3, 4) and parole[2] in MODI:
                    if len(parole) == 4 and not parole[3].isdigit():
                        pass
                    else:
                        stato.modo = parole[2]
                        stato.ms = int(parole[3]) if len(parole) == 4 else 0
                        risposta = "ok"
            scrittore.write(risposta.encode() + b"\n")
            await scrittore.drain()
        finally:
            scrittore.close()

    ctrl = await asyncio.start_server(controllo, "127.0.0.1", o.porta)
    loop = asyncio.get_running_loop()
    fine = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, fine.set)
    loop.add_signal_handler(signal.SIGINT, fine.set)
    await fine.wait()
    ctrl.close()
    for s in server:
        s.close()


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--porta", type=int, required=True)
    a.add_argument("--porta-postgres", type=int, required=True)
    asyncio.run(principale(a.parse_args()))


if __name__ == "__main__":
    main()
