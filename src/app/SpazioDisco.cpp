#include "app/SpazioDisco.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include "app/FileArchivio.h"

namespace SpazioDisco
{
namespace
{

// SQLite's own writes, through the system calls its file layer lets a
// program replace: a write refused for the file-size limit is told as one
// refused for a full disk, which SQLite reports as SQLITE_FULL (any other
// write error is an I/O error to it).
using Pwrite64 = ssize_t (*)(int, const void*, size_t, off64_t);
using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Write = ssize_t (*)(int, const void*, size_t);

Pwrite64 g_pwrite64 = nullptr;
Pwrite g_pwrite = nullptr;
Write g_write = nullptr;

ssize_t comePieno(ssize_t r)
{
    if (r < 0 && errno == EFBIG)
        errno = ENOSPC;
    return r;
}

ssize_t pwrite64Limitata(int fd, const void* b, size_t n, off64_t o)
{
    return comePieno(g_pwrite64(fd, b, n, o));
}
ssize_t pwriteLimitata(int fd, const void* b, size_t n, off_t o)
{
    return comePieno(g_pwrite(fd, b, n, o));
}
ssize_t writeLimitata(int fd, const void* b, size_t n)
{
    return comePieno(g_write(fd, b, n));
}

template <typename F> void sostituisci(sqlite3_vfs* vfs, const char* nome, F& originale, F sostituta)
{
    const sqlite3_syscall_ptr attuale = vfs->xGetSystemCall(vfs, nome);
    if (!attuale)
        return; // a call this build of SQLite does not use
    originale = reinterpret_cast<F>(attuale);
    vfs->xSetSystemCall(vfs, nome, reinterpret_cast<sqlite3_syscall_ptr>(sostituta));
}

} // namespace

QString motivoScrittura(int e)
{
    return e == ENOSPC || e == EDQUOT || e == EFBIG ? FileArchivio::testoSpazioEsaurito()
                                                    : QString::fromLocal8Bit(std::strerror(e));
}

QString testoMotore(const QString& testo)
{
    static const QString pieno = QString::fromUtf8(sqlite3_errstr(SQLITE_FULL));
    return testo.contains(pieno) ? FileArchivio::testoSpazioEsaurito() : testo;
}

void preparaProcesso()
{
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    struct sigaction ignora {
    };
    ignora.sa_handler = SIG_IGN;
    sigemptyset(&ignora.sa_mask);
    ::sigaction(SIGXFSZ, &ignora, nullptr);

    sqlite3_initialize();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
        return;
    sostituisci(vfs, "pwrite64", g_pwrite64, &pwrite64Limitata);
    sostituisci(vfs, "pwrite", g_pwrite, &pwriteLimitata);
    sostituisci(vfs, "write", g_write, &writeLimitata);
}

} // namespace SpazioDisco
