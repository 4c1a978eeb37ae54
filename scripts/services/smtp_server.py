"""A throwaway SMTP server for the tests of the notification mail.

Two listeners on 127.0.0.1: one offers STARTTLS with the given certificate,
refuses mail before STARTTLS and login before TLS, and takes one account; the
other offers no TLS at all (a client must refuse to log in there). Every
accepted message is written to DIR/posta/<recipient>/<n>-<client port>.eml,
so a test can tell which messages came over one connection.

Recipients steer the server, so tests running side by side never meet:
  rifiuta-...@...  is refused at RCPT with a 550 reply;
  cade-...@...     the connection is dropped, without a reply, on the second
                   message for that recipient (once).
"""
import argparse
import asyncio
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Gestore:
    def __init__(self, cartella):
        self.cartella = cartella
        self.lock = threading.Lock()
        self.numero = 0
        self.conteggi = {}
        self.cadute = set()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("rifiuta-"):
            return "550 5.1.1 Destinatario rifiutato dal server di prova"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        destinatario = envelope.rcpt_tos[0]
        with self.lock:
            self.conteggi[destinatario] = self.conteggi.get(destinatario, 0) + 1
            if (destinatario.startswith("cade-") and self.conteggi[destinatario] == 2
                    and destinatario not in self.cadute):
                self.cadute.add(destinatario)
                server.transport.abort()
                return "250 mai inviato"
            self.numero += 1
            numero = self.numero
        cartella = os.path.join(self.cartella, os.path.basename(destinatario))
        os.makedirs(cartella, exist_ok=True)
        nome = os.path.join(cartella, "%06d-%d.eml" % (numero, session.peer[1]))
        with open(nome + ".tmp", "wb") as f:
            f.write(b"X-Envelope-From: " + envelope.mail_from.encode() + b"\r\n")
            f.write(envelope.original_content)
        os.rename(nome + ".tmp", nome)
        return "250 OK"


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--dir", required=True)
    a.add_argument("--porta", type=int, required=True)
    a.add_argument("--porta-senza-tls", type=int, required=True)
    a.add_argument("--utente", required=True)
    a.add_argument("--file-password", required=True)
    a.add_argument("--certificato", required=True)
    a.add_argument("--chiave", required=True)
    o = a.parse_args()
    with open(o.file_password) as f:
        password = f.read().strip()
    posta = os.path.join(o.dir, "posta")
    os.makedirs(posta, exist_ok=True)

    def autentica(server, session, envelope, mechanism, auth_data):
        if (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == o.utente
                and auth_data.password.decode() == password):
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    def senza_tls(server, session, envelope, mechanism, auth_data):
        # a login attempt over a plain connection is noted and refused
        open(os.path.join(o.dir, "login-senza-tls"), "a").close()
        return AuthResult(success=False, handled=False)

    contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contesto.load_cert_chain(o.certificato, o.chiave)
    gestore = Gestore(posta)
    con_tls = Controller(gestore, hostname="127.0.0.1", port=o.porta, tls_context=contesto,
                         require_starttls=True, authenticator=autentica, auth_require_tls=True)
    piano = Controller(gestore, hostname="127.0.0.1", port=o.porta_senza_tls, authenticator=senza_tls,
                       auth_require_tls=False)
    con_tls.start()
    piano.start()
    fine = threading.Event()
    signal.signal(signal.SIGTERM, lambda *x: fine.set())
    signal.signal(signal.SIGINT, lambda *x: fine.set())
    fine.wait()
    con_tls.stop()
    piano.stop()


if __name__ == "__main__":
    main()
