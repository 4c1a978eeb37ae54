"""A misbehaving SMTP server for the tests of the notification mail.

It listens on a control port of 127.0.0.1. A test connects, sends one line
"nuovo <comportamento>" and gets back one line with the port of a new SMTP
listener of its own (STARTTLS with the given certificate, login only over TLS,
one account, like smtp_server.py) that misbehaves once in the chosen way and
then serves normally, so tests running side by side never meet:

  normale          no fault;
  saluto-421       the first connection is greeted with 421 and closed;
  login-535        the first login is refused with 535;
  muto-a-mail      the first MAIL FROM never gets a reply;
  muto-a-rcpt      the first RCPT never gets a reply;
  rcpt-451         the first RCPT is answered with 451;
  data-451         the end of the first message's data is answered with 451;
  rcpt-550-2       the second RCPT is refused for good with 550;
  muto-dopo-data   after the first message's data no reply ever comes;
  cade-dopo-data   the first message is stored, then the connection drops
                   without a reply;
  muto-al-congedo  every message is stored, but the goodbye (QUIT) is never
                   answered.

A line "stato <port>" on the control port gets back one line with what that
listener has seen so far: "connessioni <n> login <n> mail <n> rcpt <n> data <n> congedi <n>"
(data counts the messages whose end of data has arrived, answered or not;
congedi the goodbyes that have arrived).

Every accepted message is written to DIR/<port>/<n>-<client port>.eml.
"""
import argparse
import asyncio
import os
import signal
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

COMPORTAMENTI = {
    "normale", "saluto-421", "login-535", "muto-a-mail", "muto-a-rcpt", "rcpt-451", "data-451", "rcpt-550-2",
    "muto-dopo-data", "cade-dopo-data", "muto-al-congedo",
}


class Ascoltatore:
    """One SMTP listener with its own fault and its own folder."""

    def __init__(self, comportamento):
        self.comportamento = comportamento
        self.cartella = None
        self.connessioni = 0
        self.mail = 0
        self.rcpt = 0
        self.data = 0
        self.login = 0
        self.numero = 0
        self.congedi = 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        self.mail += 1
        if self.comportamento == "muto-a-mail" and self.mail == 1:
            await asyncio.sleep(3600)
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self.rcpt += 1
        if self.comportamento == "muto-a-rcpt" and self.rcpt == 1:
            await asyncio.sleep(3600)
        if self.comportamento == "rcpt-451" and self.rcpt == 1:
            return "451 4.3.0 Riprovare piu' tardi"
        if self.comportamento == "rcpt-550-2" and self.rcpt == 2:
            return "550 5.1.1 Destinatario rifiutato"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.data += 1
        primo = self.data == 1
        if self.comportamento == "data-451" and primo:
            return "451 4.3.0 Messaggio non accettato ora"
        if self.comportamento == "muto-dopo-data" and primo:
            await asyncio.sleep(3600)
        self.numero += 1
        nome = os.path.join(self.cartella, "%06d-%d.eml" % (self.numero, session.peer[1]))
        with open(nome + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(nome + ".tmp", nome)
        if self.comportamento == "cade-dopo-data" and primo:
            server.transport.abort()
        return "250 OK"


def fabbrica(ascoltatore, utente, password, contesto):
    class Sessione(SMTP):
        async def _handle_client(self):
            ascoltatore.connessioni += 1
            if ascoltatore.comportamento == "saluto-421" and ascoltatore.connessioni == 1:
                await self.push("421 4.3.2 Servizio temporaneamente non disponibile")
                self.transport.close()
                return
            await super()._handle_client()

        async def smtp_QUIT(self, arg):
            ascoltatore.congedi += 1
            if ascoltatore.comportamento == "muto-al-congedo":
                await asyncio.sleep(3600)
            await super().smtp_QUIT(arg)

    def autentica(server, session, envelope, mechanism, auth_data):
        ascoltatore.login += 1
        if ascoltatore.comportamento == "login-535" and ascoltatore.login == 1:
            return AuthResult(success=False, handled=False)
        if (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == utente
                and auth_data.password.decode() == password):
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    return lambda: Sessione(ascoltatore, hostname="127.0.0.1", tls_context=contesto, require_starttls=True,
                            authenticator=autentica, auth_require_tls=True)


async def principale(o):
    with open(o.file_password) as f:
        password = f.read().strip()
    contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contesto.load_cert_chain(o.certificato, o.chiave)
    loop = asyncio.get_running_loop()
    server = []
    ascoltatori = {}

    async def controllo(lettore, scrittore):
        try:
            riga = (await asyncio.wait_for(lettore.readline(), 10)).decode().split()
            if len(riga) == 2 and riga[0] == "stato" and riga[1].isdigit() and int(riga[1]) in ascoltatori:
                a = ascoltatori[int(riga[1])]
                scrittore.write(b"connessioni %d login %d mail %d rcpt %d data %d congedi %d\n"
                                % (a.connessioni, a.login, a.mail, a.rcpt, a.data, a.congedi))
            elif len(riga) != 2 or riga[0] != "nuovo" or riga[1] not in COMPORTAMENTI:
                scrittore.write(b"errore\n")
            else:
                a = Ascoltatore(riga[1])
                srv = await loop.create_server(fabbrica(a, o.utente, password, contesto), "127.0.0.1", 0)
                porta = srv.sockets[0].getsockname()[1]
                # no client knows the port before the folder is there
                a.cartella = os.path.join(o.dir, str(porta))
                os.makedirs(a.cartella, exist_ok=True)
                server.append(srv)
                ascoltatori[porta] = a
                scrittore.write(b"%d\n" % porta)
            await scrittore.drain()
        finally:
            scrittore.close()

    ctrl = await asyncio.start_server(controllo, "127.0.0.1", o.porta)
    fine = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, fine.set)
    loop.add_signal_handler(signal.SIGINT, fine.set)
    await fine.wait()
    ctrl.close()
    for s in server:
        s.close()


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--dir", required=True)
    a.add_argument("--porta", type=int, required=True)
    a.add_argument("--utente", required=True)
    a.add_argument("--file-password", required=True)
    a.add_argument("--certificato", required=True)
    a.add_argument("--chiave", required=True)
    asyncio.run(principale(a.parse_args()))


if __name__ == "__main__":
    main()
