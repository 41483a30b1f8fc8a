/*
 * Kills the process at a point named in an environment variable, counting passes so that a chosen
 * arrival can be targeted.
 */
#include "KillPoint.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
struct TCel {
    QByteArray Nazwa;
    int Ktory = 1;
};

TCel cel()
{
    TCel c;
    c.Nazwa = qgetenv("AZRM_TEST_KILL_AT");
    const int dwukropek = c.Nazwa.indexOf(':');
    if (dwukropek >= 0) {
        // A count of 0 or an unreadable count becomes 1, the first pass.
        c.Ktory = std::max(1, c.Nazwa.mid(dwukropek + 1).toInt());
        c.Nazwa.truncate(dwukropek);
    }
    return c;
}
}  // namespace

void KillPoint(const char* name)
{
    static const TCel wanted = cel();
    static std::atomic<int> passes{0};
    if (wanted.Nazwa.isEmpty() || wanted.Nazwa != name)
        return;
    // Only passes of the wanted name are counted.
    if (++passes < wanted.Ktory)
        return;
#ifdef Q_OS_UNIX
    ::kill(::getpid(), SIGKILL);
#else
    std::abort();
#endif
}
