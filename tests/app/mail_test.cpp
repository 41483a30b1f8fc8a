/*
 * Tests building the new-entry notice with BudujPowiadomienie and sending it with SmtpSend to a
 * local TSmtpCatcher, which records each mail's envelope and raw bytes. The helpers give an
 * account aimed at the catcher and a user with Polish letters, and subjectOf checks how the
 * Subject header is encoded. Sending is expected to use STARTTLS with the catcher's CA and to
 * refuse without it. Errors must stay readable and leave out the password, header lines must stay
 * short, the body must be Base64 and each send needs its own Message-ID.
 */
#include "Notice.h"
#include "PlatformError.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {
// CaFile stays empty, so each test that needs TLS trust sets it from the catcher.
TSmtpAccount account(int port)
{
    TSmtpAccount a;
    a.Host = QStringLiteral("127.0.0.1");
    a.Port = port;
    a.User = QStringLiteral("zrm@localhost");
    a.Password = QStringLiteral("sekret");
    return a;
}

// The Subject header unfolded and its encoded words decoded; each word must hold whole
// characters and be at most 75 characters long.
QString subjectOf(const QByteArray& raw)
{
    // The header ends at the first blank line, and lines split on LF lose a trailing CR. 'Subject:
    // ' opens the value, lines starting with a space continue it, and the first other line ends
    // the scan.
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    QByteArray subject;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith("Subject: ") || (!subject.isEmpty() && l.startsWith(' ')))
            subject += l.mid(l.startsWith(' ') ? 1 : 9) + ' ';
        else if (!subject.isEmpty())
            break;
    }
    QString decoded;
    for (const QByteArray& word : subject.split(' ')) {
        if (word.isEmpty())
            continue;
        // Each word must be UTF-8 Base64; the 10-character prefix and the 2-character suffix are
        // cut off before decoding.
        if (!word.startsWith("=?UTF-8?B?") || !word.endsWith("?=")) {
            ADD_FAILURE() << "not an encoded word: " << word.toStdString();
            return {};
        }
        EXPECT_LE(word.size(), 75);
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // A word that ends partway through a multibyte character changes when decoded and
        // re-encoded, which is what this detects.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "a word splits a character";
        decoded += QString::fromUtf8(bytes);
    }
    return decoded;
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
    // The body has two spaces before the date bracket, and the id and full name sit in brackets as
    // in the subject.
    EXPECT_EQ(m.Body, QStringLiteral("Uzytkownik [7] [Łukasz Żak]  [5.03.2025 07:08:09] dodal nowy wpis do bazy Azure"));
    EXPECT_EQ(m.To, QStringLiteral("szef@example.pl"));
}

TEST(Notice, LineBreaksCannotAddHeaders)
{
    TUpra u = user();
    // CR LF inside the surname and the recipient must not reach Subject or To, where they would
    // begin a new header.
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
    acc.CaFile = catcher.caFile();
    SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost")));
    const auto mails = catcher.mails();
    ASSERT_EQ(mails.size(), 1);
    // The envelope keeps the recipient and the login name apart from the raw message.
    EXPECT_EQ(mails[0].envelope.value(QStringLiteral("to")).toArray().at(0).toString(), QStringLiteral("szef@example.pl"));
    EXPECT_EQ(mails[0].envelope.value(QStringLiteral("user")).toString(), QStringLiteral("zrm@localhost"));
    EXPECT_EQ(subjectOf(mails[0].raw), QStringLiteral("Nowy wpis do bazy Azure: [7] [Łukasz Żak]"));
    EXPECT_TRUE(mails[0].raw.contains(QStringLiteral("Uzytkownik [7] [Łukasz Żak]  [5.03.2025 07:08:09] dodal nowy wpis do bazy Azure").toUtf8()));
}

TEST(Smtp, UsesStartTlsWhenTheServerOffersIt)
{
    TestSupport::TSmtpCatcher catcher;
    ASSERT_GT(catcher.port(), 0);
    TSmtpAccount acc = account(catcher.port());
    acc.CaFile = catcher.caFile();
    SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost")));
    const auto mails = catcher.mails();
    ASSERT_EQ(mails.size(), 1);
    // The catcher reports whether the session was encrypted; false means the login went before
    // TLS.
    EXPECT_TRUE(mails[0].envelope.value(QStringLiteral("secure")).toBool()) << "the login went in clear";

    // An untrusted certificate is refused rather than sending the password anyway.
    acc.CaFile.clear();
    try {
        SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("x@example.pl"), QStringLiteral("z@localhost")));
        ADD_FAILURE() << "an untrusted certificate was accepted";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem (TLS) (")))
            << e.message().toStdString();
    }
    // The refused attempt adds nothing, so the count stays at the one mail from the first send.
    EXPECT_EQ(catcher.mails().size(), 1);
}

TEST(Smtp, DeadServerIsAClearErrorWithoutThePassword)
{
    // ClosedPort has no listener, so the connection fails and the error is expected to start with
    // the notice-failure text.
    TSmtpAccount acc = account(TestSupport::ClosedPort());
    try {
        SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("szef@example.pl"), QStringLiteral("zrm@localhost")));
        FAIL() << "no error";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie udało się wysłać powiadomienia e-mail"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("sekret")));
    }
}

TEST(Smtp, LongNameIsFoldedIntoShortLinesAndTheMailHasAMessageId)
{
    TestSupport::TSmtpCatcher catcher;
    ASSERT_GT(catcher.port(), 0);
    TSmtpAccount acc = account(catcher.port());
    acc.CaFile = catcher.caFile();
    TUpra u = user();
    // 600 copies of U+017B take 2 bytes each in UTF-8, plus a 4-byte emoji, so the subject must be
    // split into many encoded words.
    u.Nazw = QString(600, QChar(0x017B)) + QStringLiteral("😀 koniec");  // 1200+ bytes of UTF-8
    const TMailMessage m = BudujPowiadomienie(u, QStringLiteral("szef@example.pl"), QStringLiteral("zrm@poczta.example.pl"));
    SmtpSend(acc, m);
    SmtpSend(acc, m);
    const auto mails = catcher.mails();
    ASSERT_EQ(mails.size(), 2);
    const QByteArray raw = mails[0].raw;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    for (const QByteArray& line : raw.left(headEnd).split('\n'))
        EXPECT_LE(line.trimmed().size(), 78) << line.toStdString();
    EXPECT_EQ(subjectOf(raw), m.Subject);
    // The body's one long line goes in short Base64 lines.
    EXPECT_TRUE(raw.left(headEnd).contains("Content-Transfer-Encoding: base64"));
    // Body lines after the blank line stay within 76 characters, and decoding the whole body must
    // give back Body.
    for (const QByteArray& line : raw.mid(headEnd + 4).split('\n'))
        EXPECT_LE(line.trimmed().size(), 76);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(raw.mid(headEnd + 4))), m.Body);

    // Takes the text between '<' and '>'; 15 is the length of CRLF plus 'Message-ID: <'. A missing
    // header gives an empty id.
    const auto messageId = [](const QByteArray& mail) {
        const qsizetype at = mail.indexOf("\r\nMessage-ID: <");
        return at < 0 ? QByteArray() : mail.mid(at + 15, mail.indexOf('>', at) - at - 15);
    };
    const QByteArray id1 = messageId(mails[0].raw), id2 = messageId(mails[1].raw);
    // The id ends with the sender's domain, and two sends of the same message get different ids.
    EXPECT_TRUE(id1.endsWith("@poczta.example.pl")) << id1.toStdString();
    EXPECT_NE(id1, id2);
}

TEST(Smtp, RefusedRecipientIsNamedInPolish)
{
    TestSupport::TSmtpCatcher catcher;
    ASSERT_GT(catcher.port(), 0);
    TSmtpAccount acc = account(catcher.port());
    acc.CaFile = catcher.caFile();
    try {
        // The catcher refuses this recipient, and the error must quote both the address and code
        // 550. No mail is stored.
        SmtpSend(acc, BudujPowiadomienie(user(), QStringLiteral("nieznany@example.pl"), QStringLiteral("zrm@localhost")));
        FAIL() << "no error";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nie przyjął adresu odbiorcy „nieznany@example.pl”")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("550"))) << e.message().toStdString();
    }
    EXPECT_TRUE(catcher.mails().isEmpty());
}

