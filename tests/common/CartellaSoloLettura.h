#pragma once
// A folder nobody may write in while the object lives, the test's own user
// included: its write bits go, and so does the calling thread's power to
// override them (tests may run as root, which writes in any folder). SQLite
// runs on the calling thread, so it meets the folder as a user meets a
// read-only medium or share.
#include <QFile>
#include <QString>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class CartellaSoloLettura {
public:
    explicit CartellaSoloLettura(const QString& cartella)
        : m_cartella(cartella)
        , m_permessi(QFile::permissions(cartella))
    {
        QFile::setPermissions(cartella, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        if (::syscall(SYS_capget, &m_intestazione, m_prima) != 0)
            return;
        __user_cap_data_struct senza[2] = {m_prima[0], m_prima[1]};
        senza[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_tolto = ::syscall(SYS_capset, &m_intestazione, senza) == 0;
    }
    ~CartellaSoloLettura()
    {
        if (m_tolto)
            ::syscall(SYS_capset, &m_intestazione, m_prima);
        QFile::setPermissions(m_cartella, m_permessi);
    }
    CartellaSoloLettura(const CartellaSoloLettura&) = delete;
    CartellaSoloLettura& operator=(const CartellaSoloLettura&) = delete;

    // Whether a new file can be made in the folder now (the test checks that
    // it cannot, so that the folder is truly read-only for it).
    bool scrivibile() const
    {
        const QString prova = m_cartella + QStringLiteral("/.prova-scrittura");
        QFile f(prova);
        const bool ok = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (ok) {
            f.close();
            QFile::remove(prova);
        }
        return ok;
    }

private:
    QString m_cartella;
    QFileDevice::Permissions m_permessi;
    __user_cap_header_struct m_intestazione{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_prima[2]{};
    bool m_tolto = false;
};
