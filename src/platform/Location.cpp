/*
 * Keeps the process-wide location source and the NMEA file path, and filters NMEA lines for
 * replay. TLocationInstaller sets the global source for its lifetime and restores the previous
 * one, so installers nest in stack order. TFiltrNmea wraps a source device and passes on only the
 * lines ZdanieNmeaDoOdtworzenia accepts, counting the rejected ones.
 */
#include "Location.h"

#include <algorithm>
#include <cstring>

namespace {
QString& plikNmea()
{
    static QString path;
    return path;
}

ILocation* g_location = nullptr;
}  // namespace

void UstawPlikNmea(const QString& path) { plikNmea() = path; }

QString PlikNmea() { return plikNmea(); }

ILocation* Lokalizacja() { return g_location; }

TLocationInstaller::TLocationInstaller(ILocation* source) : FPrevious(g_location) { g_location = source; }

TLocationInstaller::~TLocationInstaller() { g_location = FPrevious; }

namespace {
// Digits with at most one dot, not leading: "12.5" passes, while ".5", "1.2.3" and "-3" fail.
bool liczbaBezZnaku(const QByteArray& f)
{
    bool kropka = false;
    if (f.isEmpty() || f.front() == '.')
        return false;
    for (const char c : f) {
        if (c == '.' && !kropka)
            kropka = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A coordinate and its hemisphere: both empty (no fix), or an unsigned number and one of the
// two letters.
bool wspolrzedna(const QList<QByteArray>& pola, qsizetype i, char plus, char minus)
{
    if (i + 1 >= pola.size())
        return false;
    const QByteArray& v = pola[i];
    const QByteArray& h = pola[i + 1];
    if (v.isEmpty() && h.isEmpty())
        return true;
    return liczbaBezZnaku(v) && h.size() == 1 && (h[0] == plus || h[0] == minus);
}
}  // namespace

// Returns false only for an RMC, GGA or GLL sentence whose latitude or longitude is malformed; any
// other line passes. The checksum is stripped, not verified. For
// "$GPGGA,123519,4807.038,N,01131.000,E" the fields at 2-3 and 4-5 are checked.
bool ZdanieNmeaDoOdtworzenia(const QByteArray& line)
{
    QByteArray t = line.trimmed();
    const qsizetype gwiazdka = t.indexOf('*');
    if (gwiazdka >= 0)
        t.truncate(gwiazdka);
    if (!t.startsWith('$') || t.size() < 6)
        return true;  // not a sentence the parser reads a position from
    const QList<QByteArray> pola = t.split(',');
    const QByteArray rodzaj = pola[0].mid(3);  // after "$" and the talker's two letters
    qsizetype szer = -1;
    if (rodzaj == "RMC")
        szer = 3;
    else if (rodzaj == "GGA")
        szer = 2;
    else if (rodzaj == "GLL")
        szer = 1;
    if (szer < 0)
        return true;
    return wspolrzedna(pola, szer, 'N', 'S') && wspolrzedna(pola, szer + 2, 'E', 'W');
}

TFiltrNmea::TFiltrNmea(QIODevice* source, QObject* parent) : QIODevice(parent), FZrodlo(source)
{
    // The filter takes ownership of the source through Qt's parent.
    FZrodlo->setParent(this);
    // Unbuffered, so QIODevice does not read ahead and every read goes through dociagnij.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// Reads source lines until one is accepted or the source runs dry; rejected lines are dropped and
// counted. An empty read ends the loop, so a source that is still waiting does not spin.
void TFiltrNmea::dociagnij() const
{
    while (FGotowe.isEmpty() && FZrodlo->isOpen() && !FZrodlo->atEnd()) {
        const QByteArray line = FZrodlo->readLine();
        if (line.isEmpty())
            break;
        if (ZdanieNmeaDoOdtworzenia(line))
            FGotowe = line;
        else
            ++FOdrzucone;
    }
}

bool TFiltrNmea::atEnd() const
{
    dociagnij();
    return FGotowe.isEmpty();
}

qint64 TFiltrNmea::bytesAvailable() const
{
    dociagnij();
    return FGotowe.size() + QIODevice::bytesAvailable();
}

bool TFiltrNmea::canReadLine() const
{
    dociagnij();
    return FGotowe.contains('\n') || QIODevice::canReadLine();
}

qint64 TFiltrNmea::readData(char* data, qint64 maxSize)
{
    dociagnij();
    const qint64 n = std::min<qint64>(maxSize, FGotowe.size());
    std::memcpy(data, FGotowe.constData(), static_cast<size_t>(n));
    FGotowe.remove(0, n);
    return n;
}

qint64 TFiltrNmea::readLineData(char* data, qint64 maxSize)
{
    // One accepted line at most, as readLine asks.
    dociagnij();
    const qsizetype nl = FGotowe.indexOf('\n');
    // Example: with FGotowe "abc\ndef" and maxSize 10, nl is 3, so 4 bytes ("abc\n") are copied
    // and "def" stays buffered.
    const qint64 n = std::min<qint64>(maxSize, nl < 0 ? FGotowe.size() : nl + 1);
    std::memcpy(data, FGotowe.constData(), static_cast<size_t>(n));
    FGotowe.remove(0, n);
    return n;
}
