#include "Notice.h"
#include "PlatformError.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {
TSmtpAccount account(int port)
{
    TSmtpAccount a;
    a.Host = QStringLiteral("127.0.0.1");
    a.Port = port;
    a.User = QStringLiteral("zrm@localhost");
    a.Password = QStringLiteral("sekret");
    return a;
}

TUpra user()
{
    TUpra u;
    u.Id = 7;
    u.Imie = QStringLiteral("Łukasz");
    u.Nazw = QStringLiteral("Żak");
    u.Kiedy = QStringLiteral("5.03.2025");
    u.Czas = QStringLiteral("07:08:09");
    return u;
}
}  // namespace

TEST(Notice, SubjectAndBody)
{
    const TMailMessage m = BudujPowiadomienie(user(), QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost"));
    EXPECT_EQ(m.Subject, QStringLiteral("Nowy wpis do bazy Azure: [7] [Łukasz Żak]"));
    EXPECT_EQ(m.Body, QStringLiteral("Uzytkownik [7] [Łukasz Żak]  [5.03.2025 07:08:09] dodal nowy wpis do bazy Azure"));
    EXPECT_EQ(m.To, QStringLiteral("szef@example.pl"));
}

TEST(Notice, LineBreaksCannotAddHeaders)
{
    TUpra u = user();
    u.Nazw = QStringLiteral("Żak\r\nBcc: ktos@example.pl");
    const TMailMessage m = BudujPowiadomienie(u, QStringLiteral("a@example.pl\r\nBcc: b@example.pl"), QStringLiteral("z@localhost"));
    EXPECT_FALSE(m.Subject.contains(QLatin1Char('\n')));
    EXPECT_FALSE(m.To.contains(QLatin1Char('\r')));
}

TEST(Smtp, DeliversToTheCatcherWithLogin)
{
    TestSupport::TSmtpCatcher catcher;
    ASSERT_GT(catcher.port(), 0);
    TSmtpAccount acc = account(catcher.port());
    SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost")));
    const auto mails = catcher.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].envelope.value(QStringLiteral("to")).toArray().at(0).toString(), QStringLiteral("szef@example.pl"));
    EXPECT_EQ(mails[0].envelope.value(QStringLiteral("user")).toString(), QStringLiteral("zrm@localhost"));
    EXPECT_TRUE(mails[0].raw.contains("Subject: =?UTF-8?B?" +
                                      QStringLiteral("Nowy wpis do bazy Azure: [7] [Łukasz Żak]").toUtf8().toBase64()));
    EXPECT_TRUE(mails[0].raw.contains(QStringLiteral("Uzytkownik [7] [Łukasz Żak]  [5.03.2025 07:08:09] dodal nowy wpis do bazy Azure").toUtf8()));
}

TEST(Smtp, UsesStartTlsWhenTheServerOffersIt)
{
    TestSupport::TSmtpCatcher catcher(/*tls=*/true);
    ASSERT_GT(catcher.port(), 0);
    TSmtpAccount acc = account(catcher.port());
    acc.CaFile = catcher.caFile();
    SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost")));
    const auto mails = catcher.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].envelope.value(QStringLiteral("secure")).toBool()) << "the login went in clear";

    // An untrusted certificate is refused rather than sending the password anyway.
    acc.CaFile.clear();
    EXPECT_THROW(SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("x@example.pl"), QStringLiteral("z@localhost"))), TAppError);
    EXPECT_EQ(catcher.mails().size(), 1);
}

TEST(Smtp, DeadServerIsAClearErrorWithoutThePassword)
{
    TSmtpAccount acc = account(TestSupport::ClosedPort());
    try {
        SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost")));
        FAIL() << "no error";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie udało się wysłać powiadomienia e-mail"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("sekret")));
    }
}
