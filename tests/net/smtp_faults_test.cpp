// Mail servers that would take a password in clear, or refuse the recipient.
#include "Notice.h"
#include "PlatformError.h"
#include "ScriptedSmtpServer.h"

#include <gtest/gtest.h>

namespace {
// Points the account at the scripted server on loopback with a 5 s timeout. The password is a
// marker that the tests check never appears in an error.
TSmtpAccount account(int port)
{
    TSmtpAccount a;
    a.Host = QStringLiteral("127.0.0.1");
    a.Port = port;
    a.User = QStringLiteral("zrm@localhost");
    a.Password = QStringLiteral("sekret");
    a.TimeoutMs = 5000;
    return a;
}

TMailMessage mail()
{
    TUpra u;
    u.Id = 7;
    u.Imie = QStringLiteral("Jan");
    u.Nazw = QStringLiteral("Kowalski");
    return BudujPowiadomienie(u, QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost"));
}

// Returns the message of the TAppError that SmtpSend throws, or an empty string when sending
// succeeds. Other exception types propagate and fail the test.
QString sendError(const TSmtpAccount& acc)
{
    try {
        SmtpSend(acc, mail());
    } catch (const TAppError& e) {
        return e.message();
    }
    return {};
}
}  // namespace

TEST(SmtpFaults, NoLoginWithoutEncryption)
{
    // Neither a server that does not offer STARTTLS nor one that refuses it gets the login.
    for (const bool offers : {false, true}) {
        SCOPED_TRACE(offers ? "STARTTLS refused" : "STARTTLS not offered");
        // With offerStartTls false the server never advertises STARTTLS. With true it is
        // advertised but, per the trace text, refused. Both paths must stop before any login, with
        // no message delivered.
        ScriptedSmtpServer server({.offerStartTls = offers});
        const QString error = sendError(account(server.port()));
        EXPECT_FALSE(server.sawLogin()) << "the password went out in clear";
        EXPECT_EQ(server.messages(), 0);
        EXPECT_TRUE(error.contains(QStringLiteral("nie zapewnia szyfrowanego połączenia"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("sekret")));
    }
}

TEST(SmtpFaults, NoServerIsAPolishSentenceWithTheReason)
{
    // Port 1 is expected to be closed, so the error must carry the no-connection sentence and a
    // bracketed reason.
    TSmtpAccount dead = account(1);
    const QString none = sendError(dead);
    EXPECT_TRUE(none.contains(QStringLiteral("Brak połączenia z serwerem"))) << none.toStdString();
    EXPECT_TRUE(none.contains(QLatin1Char('('))) << none.toStdString();
}

TEST(SmtpFaults, OnlyALocalServerGoesUnverified)
{
    TAppConfig cfg;
    const struct {
        const char* host;
        bool verify;
    } cases[] = {{"127.0.0.1", false}, {"localhost", false}, {"::1", false}, {"127.0.0.1.example.pl", true},
                 {"smtp.example.pl", true}, {"10.0.0.1", true}};
    for (const auto& c : cases) {
        cfg.SmtpHost = QString::fromLatin1(c.host);
        EXPECT_EQ(KontoPowiadomien(cfg).VerifyPeer, c.verify) << c.host;
    }
}
