#include "support/InvioMailS.h"

#include <QLocale>
#include <algorithm>
#include <QRegularExpression>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

#include "support/InvioMailGlob.h"
#include "support/LibCurl.h"
#include "support/NotificaMail.h"

namespace InvioMailS
{

namespace
{

std::atomic<int> g_porta { 0 };
std::atomic<int> g_attesa { 0 };

constexpr int AttesaPredefinita = 30;
// The goodbye after a batch the server accepted waits this long for its
// answer: nothing is left to lose by then.
constexpr std::chrono::seconds AttesaCongedo { 2 };

struct Sessione {
    QByteArray dati;
    qsizetype letti = 0;
    QByteArray riga; // the reply line being received
    QByteArray rifiuto; // the server's last error reply (4xx, 5xx) of this message
    QByteArray inCorso; // lines of a multi-line reply so far
    QByteArray comando; // the verb of the last command sent ("RCPT", "DATA", ...)
    const InvioMailGlob::Invio* invio = nullptr;
    // The reply limit, counted from the last command sent (but the goodbye)
    // while its reply has not come; `scaduta` once it has passed.
    std::chrono::seconds attesa { AttesaPredefinita };
    std::optional<std::chrono::steady_clock::time_point> inAttesaDal;
    bool scaduta = false;
    QList<curl_socket_t> prese; // the sockets libcurl holds open for this sending
    std::mutex guardiaPrese; // `prese` is also read by the goodbye's guard
};

size_t leggi(char* buffer, size_t dimensione, size_t numero, void* utente)
{
    auto* s = static_cast<Sessione*>(utente);
    const qsizetype quanti = std::min<qsizetype>(qsizetype(dimensione * numero), s->dati.size() - s->letti);
    memcpy(buffer, s->dati.constData() + s->letti, size_t(quanti));
    s->letti += quanti;
    return size_t(quanti);
}

// Keeps the server's replies, and of what the client sends only the verb of
// each command: the rest (the login among it) is never looked at.
int osserva(CURL*, curl_infotype tipo, char* dati, size_t quanti, void* utente)
{
    auto* s = static_cast<Sessione*>(utente);
    if (tipo == CURLINFO_HEADER_OUT) {
        // The end of the data ("." alone) is no command: the reply to it is
        // still the data's; the QUIT libcurl sends after a refusal is not
        // what was refused.
        const QByteArray verbo = QByteArray(dati, qsizetype(std::min<size_t>(quanti, 4))).toUpper();
        if (verbo.size() == 4 && verbo != "QUIT"
            && std::all_of(verbo.begin(), verbo.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            s->comando = verbo;
        if (verbo != "QUIT")
            s->inAttesaDal = std::chrono::steady_clock::now();
        return 0;
    }
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    s->riga.append(dati, qsizetype(quanti));
    qsizetype fine;
    while ((fine = s->riga.indexOf('\n')) >= 0) {
        const QByteArray linea = s->riga.left(fine).trimmed();
        s->riga.remove(0, fine + 1);
        if (!s->inCorso.isEmpty())
            s->inCorso.append('\n');
        s->inCorso.append(linea);
        // "250-..." goes on, "250 ..." ends the reply
        if (linea.size() < 4 || linea.at(3) != '-') {
            s->inAttesaDal.reset();
            if (s->inCorso.startsWith('4') || s->inCorso.startsWith('5'))
                s->rifiuto = s->inCorso; // the last refusal is the one that ended the transfer
            s->inCorso.clear();
        }
    }
    return 0;
}

// Called about once a second while libcurl waits, and more often while it
// moves data: a sending told to stop ends there, and so does one whose
// server has not answered a command within the reply limit. libcurl bounds
// most waits by itself, but after a silence at MAIL FROM or RCPT it says
// goodbye (QUIT) and waits for that answer a whole reply limit more.
int avanzamento(void* utente, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* s = static_cast<Sessione*>(utente);
    if (s->invio->fermata())
        return 1;
    if (s->inAttesaDal && std::chrono::steady_clock::now() - *s->inAttesaDal >= s->attesa) {
        s->scaduta = true;
        return 1;
    }
    return 0;
}

// The sockets libcurl opens and closes, all on this thread: kept so that a
// failed or stopped sending can shut its connection down itself.
int presaAperta(void* utente, curl_socket_t presa, curlsocktype)
{
    auto* s = static_cast<Sessione*>(utente);
    const std::lock_guard<std::mutex> l(s->guardiaPrese);
    s->prese.append(presa);
    return CURL_SOCKOPT_OK;
}

// Closed under the lock: the goodbye's guard never shuts down a number that
// has already gone back to the system.
int presaChiusa(void* utente, curl_socket_t presa)
{
    auto* s = static_cast<Sessione*>(utente);
    const std::lock_guard<std::mutex> l(s->guardiaPrese);
    s->prese.removeAll(presa);
    return ::close(presa);
}

void chiudiPrese(Sessione& s)
{
    const std::lock_guard<std::mutex> l(s.guardiaPrese);
    for (const curl_socket_t presa : std::as_const(s.prese))
        ::shutdown(presa, SHUT_RDWR);
}

bool hostAccettabile(const QString& host)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return nome.match(host).hasMatch();
}

int codice(CURLcode rc)
{
    switch (rc) {
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return CodiceConnessionePersa;
    default:
        return BaseCodiciCurl + int(rc);
    }
}

QByteArray intestazioneTesto(const QString& v)
{
    QString pulito = v;
    pulito.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    bool ascii = true;
    for (const QChar c : pulito)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return pulito.toLatin1();
    return "=?UTF-8?B?" + pulito.toUtf8().toBase64() + "?=";
}

// The handle of one sending, with what its callbacks read: both live until
// the handle has been cleaned up. libcurl's clean-up says goodbye to the
// server (QUIT) and would wait for the answer up to the reply limit. After a
// failure or a stop the connection is shut down first, so that the goodbye
// fails at once. After a batch the server accepted whole the goodbye is said,
// but a guard shuts the connection down if no answer comes within
// AttesaCongedo: either way the worker ends without waiting on a server that
// may not answer, and the next sending is not held up.
struct Connessione {
    const LibCurl::Funzioni* f = LibCurl::funzioni();
    Sessione s;
    CURL* h = f ? f->easy_init() : nullptr;
    bool congedo = false; // the batch was accepted: the usual goodbye
    Connessione() = default;
    Connessione(const Connessione&) = delete;
    Connessione& operator=(const Connessione&) = delete;
    ~Connessione()
    {
        if (!h)
            return;
        if (!congedo) {
            chiudiPrese(s);
            f->easy_cleanup(h);
            return;
        }
        std::mutex m;
        std::condition_variable cv;
        bool finito = false;
        std::thread guardia([&] {
            std::unique_lock<std::mutex> l(m);
            if (!cv.wait_for(l, AttesaCongedo, [&] { return finito; }))
                chiudiPrese(s);
        });
        f->easy_cleanup(h);
        {
            const std::lock_guard<std::mutex> l(m);
            finito = true;
        }
        cv.notify_one();
        guardia.join();
    }
};

struct Destinatari {
    const LibCurl::Funzioni* f;
    curl_slist* l = nullptr;
    ~Destinatari() { f->slist_free_all(l); }
};

} // namespace

void portaPerProve(int porta)
{
    g_porta = porta;
}

void attesaRispostaPerProve(int secondi)
{
    g_attesa = secondi;
}

QByteArray testoMessaggio(const MessaggioEmail& m, const QDateTime& data)
{
    QByteArray t;
    const QString dominio = m.mittente.section(QLatin1Char('@'), 1).trimmed();
    t += "Date: " + QLocale::c().toString(data.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1()
        + " +0000\r\n";
    t += "From: " + intestazioneTesto(m.mittente) + "\r\n";
    t += "To: " + intestazioneTesto(m.destinatario) + "\r\n";
    t += "Subject: " + intestazioneTesto(m.oggetto) + "\r\n";
    t += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
        + intestazioneTesto(dominio.isEmpty() ? QStringLiteral("localhost") : dominio) + ">\r\n";
    for (const auto& [nome, valore] : m.intestazioni)
        t += intestazioneTesto(nome).replace(':', "") + ": " + intestazioneTesto(valore) + "\r\n";
    t += "MIME-Version: 1.0\r\n";
    t += "Content-Type: text/plain; charset=UTF-8\r\n";
    t += "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray corpo = m.corpo.toUtf8().toBase64();
    for (qsizetype i = 0; i < corpo.size(); i += 76)
        t += corpo.mid(i, 76) + "\r\n";
    return t;
}

void invia(const QList<MessaggioEmail>& lotto, const InvioMailGlob::Invio& invio)
{
    InvioMailGlob::Segnali* segnali = InvioMailGlob::Segnali::istanza();
    const quint64 numero = invio.numero;
    const AccountMail& imp = invio.account;
    auto rinuncia = [&](qsizetype da, int cod) {
        InvioMailGlob::restituisci(lotto.mid(da));
        InvioMailGlob::ritentaPiuTardi();
        emit segnali->errore(numero, cod);
    };
    if (!hostAccettabile(imp.server) || imp.utente.isEmpty()) {
        rinuncia(0, CodiceImpostazioni);
        return;
    }
    Connessione c;
    if (!c.h) {
        rinuncia(0, BaseCodiciCurl + int(CURLE_FAILED_INIT));
        return;
    }
    const int porta = g_porta > 0 ? int(g_porta) : Porta;
    const long attesa = g_attesa > 0 ? long(g_attesa) : long(AttesaPredefinita);
    const QByteArray url = "smtp://" + imp.server.toLatin1() + ":" + QByteArray::number(porta);
    const QByteArray utente = imp.utente.toUtf8();
    const QByteArray password = imp.password.toUtf8();
    const QByteArray ca = imp.fileCA.toUtf8();
    Sessione& s = c.s;
    s.invio = &invio;
    s.attesa = std::chrono::seconds(attesa);
    CURL* h = c.h;
    const LibCurl::Funzioni& curl = *c.f;
    curl.easy_setopt(h, CURLOPT_URL, url.constData());
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    // STARTTLS or nothing; the login comes only over TLS.
    curl.easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl.easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    curl.easy_setopt(h, CURLOPT_USERNAME, utente.constData());
    curl.easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, attesa);
    curl.easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, attesa);
    curl.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, attesa);
    curl.easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl.easy_setopt(h, CURLOPT_READFUNCTION, &leggi);
    curl.easy_setopt(h, CURLOPT_READDATA, &s);
    curl.easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl.easy_setopt(h, CURLOPT_DEBUGFUNCTION, &osserva);
    curl.easy_setopt(h, CURLOPT_DEBUGDATA, &s);
    curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &avanzamento);
    curl.easy_setopt(h, CURLOPT_XFERINFODATA, &s);
    curl.easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &presaAperta);
    curl.easy_setopt(h, CURLOPT_SOCKOPTDATA, &s);
    curl.easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &presaChiusa);
    curl.easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &s);

    for (qsizetype i = 0; i < lotto.size(); ++i) {
        const MessaggioEmail& m = lotto[i];
        if (invio.fermata()) {
            rinuncia(i, codice(CURLE_ABORTED_BY_CALLBACK));
            return;
        }
        if (!indirizzoMailAccettabile(m.mittente) || !indirizzoMailAccettabile(m.destinatario)) {
            rinuncia(i, CodiceImpostazioni);
            return;
        }
        const QByteArray da = "<" + m.mittente.trimmed().toUtf8() + ">";
        const QByteArray a = "<" + m.destinatario.trimmed().toUtf8() + ">";
        Destinatari d { c.f };
        d.l = curl.slist_append(nullptr, a.constData());
        curl.easy_setopt(h, CURLOPT_MAIL_FROM, da.constData());
        curl.easy_setopt(h, CURLOPT_MAIL_RCPT, d.l);
        s.dati = testoMessaggio(m, QDateTime::currentDateTimeUtc());
        s.letti = 0;
        curl.easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(s.dati.size()));
        s.rifiuto.clear();
        s.inCorso.clear();
        s.riga.clear();
        s.comando.clear();
        s.inAttesaDal.reset();
        s.scaduta = false;
        CURLcode rc = curl.easy_perform(h);
        // The reply limit passed, whether libcurl or the check above saw it
        // first: the same failure.
        if (rc == CURLE_ABORTED_BY_CALLBACK && s.scaduta && !invio.fermata())
            rc = CURLE_OPERATION_TIMEDOUT;
        if (rc == CURLE_OK) {
            InvioMailGlob::segnaConcluso();
            InvioMailGlob::ritentoAzzerato();
            emit segnali->messaggioInviato(numero);
            continue;
        }
        if (rc == CURLE_ABORTED_BY_CALLBACK) {
            rinuncia(i, codice(rc));
            return;
        }
        // The server's own reply decides, not libcurl's code: libcurl gives
        // the same code to a refusal of the login and of a recipient.
        long risposta = 0;
        curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &risposta);
        if (risposta >= 400 && risposta < 600) {
            const QString testo = QString::fromUtf8(s.rifiuto);
            const bool delMessaggio = s.comando == "RCPT" || s.comando == "DATA";
            if (risposta >= 500 && delMessaggio) {
                // Refused for good: this message alone is dropped.
                InvioMailGlob::segnaConcluso();
                emit segnali->messaggioRifiutato(numero, testo, m.oggetto);
                continue;
            }
            // The session was refused, or the message for now: every message
            // not accepted goes back, to be sent later.
            InvioMailGlob::restituisci(lotto.mid(i));
            InvioMailGlob::ritentaPiuTardi();
            emit segnali->erroreServer(numero, testo);
            return;
        }
        rinuncia(i, codice(rc));
        return;
    }
    c.congedo = true;
    emit segnali->mailInviata(numero);
}

} // namespace InvioMailS
