#pragma once
// The spy libpq of the tests (tests/support/spia): a fresh copy of it, under a
// path of its own, that the support client loads in place of libpq through
// the seam of the library's name for as long as this object lives. A fresh
// copy is a library of its own, loaded anew whatever this process loaded
// before, so its counters start from nothing.
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <pthread.h>

#include "support/LibPq.h"

class SpiaLibpqProva
{
public:
    SpiaLibpqProva()
    {
        m_percorso = QFile::encodeName(m_cartella.filePath(QStringLiteral("libpq-spia.so")));
        m_pronta = m_cartella.isValid()
            && QFile::copy(QStringLiteral(BRIVON_SPIA_LIBPQ), QFile::decodeName(m_percorso));
        if (m_pronta)
            LibPq::impostaNomeDiProva(m_percorso);
    }
    ~SpiaLibpqProva()
    {
        LibPq::impostaNomeDiProva({});
        if (m_libreria)
            ::dlclose(m_libreria);
    }
    SpiaLibpqProva(const SpiaLibpqProva&) = delete;
    SpiaLibpqProva& operator=(const SpiaLibpqProva&) = delete;

    bool pronta() const { return m_pronta; }
    // Whether the support client has loaded the spy (by its first connection).
    bool caricata() { return libreria() != nullptr; }

    // What follows holds once the spy is loaded.
    // The `n`th reading of a value from now on throws std::bad_alloc; 0 none.
    void guasto(int n) { funzione<void (*)(int)>("spiaLibpqGuasto")(n); }
    // Results handed out by the spy and not cleared.
    long risultatiVivi() { return funzione<long (*)()>("spiaLibpqRisultatiVivi")(); }
    // Whether thread `t` loaded the spy.
    bool caricataDa(pthread_t t) { return funzione<int (*)(pthread_t)>("spiaLibpqCaricataDa")(t) != 0; }

private:
    // The spy as the client loaded it; never loaded from here.
    void* libreria()
    {
        if (!m_libreria)
            m_libreria = ::dlopen(m_percorso.constData(), RTLD_NOW | RTLD_NOLOAD);
        return m_libreria;
    }
    template <typename F> F funzione(const char* nome)
    {
        return reinterpret_cast<F>(::dlsym(libreria(), nome));
    }

    QTemporaryDir m_cartella;
    QByteArray m_percorso;
    bool m_pronta = false;
    void* m_libreria = nullptr;
};
