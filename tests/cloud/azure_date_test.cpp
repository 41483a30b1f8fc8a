// The listing's "Last-Modified" text read by its fixed positions.
#include "AzureClient.h"

#include <gtest/gtest.h>

TEST(AzureLastModified, FixedPositionReading)
{
    const struct {
        const char* text;
        const char* expected;  // ISO UTC, or nullptr for zero
    } cases[] = {
        {"Wed, 09 Jun 2021 10:18:14 GMT", "2021-06-09T10:18:14Z"},
        {"wed, 09 JUN 2021 10:18:14 gmt", "2021-06-09T10:18:14Z"},       // month without regard to case
        {"Wed, 09 Jun 2021 10:18:14 +0200", "2021-06-09T10:18:14Z"},     // the zone is not read
        {"Mon, 29 Feb 2016 23:59:59 GMT", "2016-02-29T23:59:59Z"},
        {"Thu, 01 Jan 1970 00:00:00 GMT", "1970-01-01T00:00:00Z"},
        {"", nullptr},
        {"no digits at all", nullptr},
        {"Wed, 9 Jun 2021 10:18:14 GMT", nullptr},                       // one-digit day
        {"Wed, 00 Jun 2021 10:18:14 GMT", nullptr},
        {"Wed, 09 Jux 2021 10:18:14 GMT", nullptr},                      // month outside the list
        {"Wed, 09 Jun 0000 10:18:14 GMT", nullptr},
        {"Wed, 09 Jun 20x1 10:18:14 GMT", nullptr},
        {"Thu, 31 Jun 2021 10:18:14 GMT", nullptr},                      // day 31 of a 30-day month
        {"Tue, 29 Feb 2022 10:18:14 GMT", nullptr},
        {"Wed, 09 Jun 2021 25:18:14 GMT", nullptr},                      // hour 25
        {"Wed, 09 Jun 2021 10:60:14 GMT", nullptr},
        {"Wed, 09 Jun 2021 10:18:xx GMT", nullptr},
        {"Wed, 09 Jun 2021 10:18", nullptr},                             // no seconds
        {"Wed, 09 Jun 2021", nullptr},
    };
    for (const auto& c : cases) {
        const QDateTime got = AzureLastModifiedToDateTime(QString::fromUtf8(c.text));
        if (!c.expected) {
            EXPECT_FALSE(got.isValid()) << c.text << " gave " << got.toString(Qt::ISODate).toStdString();
            continue;
        }
        ASSERT_TRUE(got.isValid()) << c.text;
        EXPECT_EQ(got.timeSpec(), Qt::UTC) << c.text;
        EXPECT_EQ(got.toString(Qt::ISODate).toStdString(), std::string(c.expected)) << c.text;
    }
}
