"""A TCP proxy in front of the test PostgreSQL that can stall after login.

It listens on a control port of 127.0.0.1 and takes one command per
connection, answering one line:
  nuovo              a new proxy listener of the caller's own; answers its port
  blocca <port>      from now on every connection of that listener that has
                     logged in (the server sent its first ReadyForQuery)
                     forwards nothing more either way: the server seems to
                     stop answering; connections still logging in stall as
                     soon as they have logged in; answers "ok"
  sblocca <port>     forwards again, for new connections; answers "ok"
  ritarda <port> <ms> every reply of the server after login reaches the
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
        self.bloccato = False
        self.ritardo = 0.0


RICHIESTE_CIFRATURA = (80877103, 80877104)  # SSLRequest, GSSENCRequest


async def travasa_client(lettore, scrittore, stato, conn):
    """Client to server: stops for good once the listener stalls after login."""
    try:
        # Before the startup message the client may ask for TLS or GSS
        # encryption; the server answers each with one byte.
        while True:
            testa = await lettore.readexactly(8)
            lunghezza, codice = struct.unpack("!II", testa)
            if lunghezza == 8 and codice in RICHIESTE_CIFRATURA:
                conn["brevi"] += 1
                scrittore.write(testa)
                await scrittore.drain()
                continue
            scrittore.write(testa + await lettore.readexactly(lunghezza - 8))
            await scrittore.drain()
            break
        while True:
            dati = await lettore.read(65536)
            if not dati:
                break
            if conn["loggato"] and stato.bloccato:
                await asyncio.Event().wait()
            scrittore.write(dati)
            await scrittore.drain()
    except (ConnectionError, asyncio.IncompleteReadError, asyncio.CancelledError):
        pass
    finally:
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
        while True:
            testa = await lettore.readexactly(5)
            tipo, lunghezza = testa[:1], struct.unpack("!I", testa[1:])[0]
            corpo = await lettore.readexactly(lunghezza - 4)
            if conn["loggato"]:
                if stato.bloccato:
                    await asyncio.Event().wait()
                if stato.ritardo > 0:
                    await asyncio.sleep(stato.ritardo)
                    if stato.bloccato:
                        await asyncio.Event().wait()
            scrittore.write(testa + corpo)
            await scrittore.drain()
            if tipo == b"Z":
                conn["loggato"] = True
    except (ConnectionError, asyncio.IncompleteReadError, asyncio.CancelledError):
        pass
    finally:
        scrittore.close()


async def principale(o):
    ascoltatori = {}
    server = []

    def gestore(stato):
        async def connessione(cl_lettore, cl_scrittore):
            try:
                sv_lettore, sv_scrittore = await asyncio.open_connection("127.0.0.1", o.porta_postgres)
            except OSError:
                cl_scrittore.close()
                return
            conn = {"loggato": False, "brevi": 0}
            await asyncio.gather(travasa_client(cl_lettore, sv_scrittore, stato, conn),
                                 travasa_server(sv_lettore, cl_scrittore, stato, conn))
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
                    risposta = "ok"
                elif parole[0] == "ritarda" and len(parole) == 3 and parole[2].isdigit():
                    stato.ritardo = int(parole[2]) / 1000.0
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
