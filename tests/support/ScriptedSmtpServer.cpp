/*
 * Plays a minimal SMTP server on each connection the listener accepts. serve greets first, then
 * answers each CRLF-terminated command by its verb with a fixed reply, and never starts TLS. Every
 * command line is logged under FMutex and every DATA block is counted. commands, sawLogin and
 * messages can therefore be read from the test's thread while serve runs on the listener's.
 */
#include "ScriptedSmtpServer.h"

#include <poll.h>
#include <sys/socket.h>

ScriptedSmtpServer::ScriptedSmtpServer(Script script) : FScript(std::move(script))
{
    // The listener hands over a qintptr; serve takes a plain int descriptor, as the POSIX socket
    // calls below expect.
    FListener.start([this](qintptr fd) { serve(static_cast<int>(fd)); });
}

ScriptedSmtpServer::~ScriptedSmtpServer() { FListener.stop(); }

QList<QByteArray> ScriptedSmtpServer::commands() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FCommands;
}

bool ScriptedSmtpServer::sawLogin() const
{
    // Works on the copy returned by commands, so the lock is not held while matching. The match
    // ignores case, so "auth plain" counts too.
    for (const QByteArray& c : commands())
        if (c.toUpper().startsWith("AUTH"))
            return true;
    return false;
}

int ScriptedSmtpServer::messages() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FMessages;
}

void ScriptedSmtpServer::serve(int fd)
{
    const auto say = [fd](const QByteArray& line) {
        const QByteArray out = line + "\r\n";
        // True only when the whole line went out in one send. The EHLO and later replies ignore
        // this result.
        return ::send(fd, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL) == out.size();
    };
    QByteArray in;
    // One line from the client; false when it went away or the server stops.
    const auto readLine = [&](QByteArray& line) {
        for (;;) {
            const qsizetype eol = in.indexOf("\r\n");
            if (eol >= 0) {
                line = in.left(eol);
                in.remove(0, eol + 2);
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            if (FListener.stopping())
                return false;
            // Polls in 50 ms steps so a stopping listener is noticed within one step, even while
            // the client says nothing.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            in.append(buf, n);
        }
    };
    if (!say("220 scripted ESMTP"))
        return;
    QByteArray line;
    while (readLine(line)) {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FCommands.append(line);
        }
        // The verb is the text before the first space, upper-cased, so "ehlo host" matches EHLO. A
        // line without a space is its own verb.
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        if (verb == "EHLO") {
            say("250-scripted");
            if (FScript.offerStartTls)
                say("250-STARTTLS");
            say("250 AUTH PLAIN LOGIN");
        } else if (verb == "HELO") {
            say("250 scripted");
        } else if (verb == "STARTTLS") {
            // STARTTLS is always refused, even when the EHLO reply offered it.
            say("454 4.7.0 TLS not available");
        } else if (verb == "AUTH") {
            say("235 2.7.0 Accepted");
        } else if (verb == "MAIL") {
            say("250 OK");
        } else if (verb == "RCPT") {
            say("250 OK");
        } else if (verb == "DATA") {
            say("354 Go ahead");
            // Message lines are consumed up to the line holding a lone dot and kept out of
            // FCommands, so commands never holds message text.
            while (readLine(line) && line != ".") {
            }
            {
                std::lock_guard<std::mutex> lock(FMutex);
                ++FMessages;
            }
            say("250 OK queued");
        } else if (verb == "QUIT") {
            say("221 Bye");
            return;
        } else {
            say("502 Not implemented");
        }
    }
}
