#include "KillPoint.h"

#include <QByteArray>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

void KillPoint(const char* name)
{
    static const QByteArray wanted = qgetenv("AZRM_TEST_KILL_AT");
    if (wanted.isEmpty() || std::strcmp(wanted.constData(), name) != 0)
        return;
#ifdef Q_OS_UNIX
    ::kill(::getpid(), SIGKILL);
#else
    std::abort();
#endif
}
