/*
 * Builds attachment identifiers from a single clock reading plus a random three-digit number. Each
 * public maker only chooses the leading letter that make puts in front.
 */
#include "IDGen.h"

#include "Platform.h"

QString TIDGen::NewID() { return make(QLatin1Char('A')); }
QString TIDGen::NewID2() { return make(QLatin1Char('R')); }
QString TIDGen::NewID3() { return make(QLatin1Char('E')); }
QString TIDGen::NewID4() { return make(QLatin1Char('W')); }

QString TIDGen::make(QChar letter)
{
    const QDateTime now = Clock().now();  // one reading for every part
    const QDate d = now.date();
    const QTime t = now.time();
    // Adding 100 to a value below 900 keeps r between 100 and 999, so it always adds exactly three
    // digits.
    const int r = Random().below(900) + 100;
    // The year comes first, then month, day, hour, minute and second padded to two digits and
    // milliseconds padded to three. For example, 7 ms becomes 007, so every part keeps a fixed
    // width.
    return QString(letter) + QString::number(d.year()) + Pad2(QString::number(d.month())) +
           Pad2(QString::number(d.day())) + Pad2(QString::number(t.hour())) +
           Pad2(QString::number(t.minute())) + Pad2(QString::number(t.second())) +
           Pad3(QString::number(t.msec())) + QString::number(r);
}

QString Pad2(const QString& text)
{
    // Only a single character gets a leading zero: "7" becomes "07", and empty or longer text is
    // returned unchanged.
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

QString Pad3(const QString& text)
{
    // "5" becomes "005" and "42" becomes "042"; empty text and text of three or more characters
    // pass through unchanged.
    switch (text.size()) {
    case 1: return QStringLiteral("00") + text;
    case 2: return QLatin1Char('0') + text;
    default: return text;
    }
}

QString Pad4(const QString& text)
{
    switch (text.size()) {
    case 1: return QStringLiteral("000") + text;
    case 2: return QStringLiteral("00") + text;
    case 3: return QLatin1Char('0') + text;
    default: return text;
    }
}
