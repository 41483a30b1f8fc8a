#include "PhotoGps.h"

#include "FileUtil.h"
#include "PlatformError.h"

#include <QFile>

// Only the headers in use: the umbrella header pulls in POSIX-only parts of the Linux build.
#include <exiv2/error.hpp>
#include <exiv2/exif.hpp>
#include <exiv2/image.hpp>
#include <exiv2/value.hpp>

#include <cmath>
#include <mutex>

namespace {
void wyciszExiv2()
{
    // Exiv2 writes its warnings to stderr; a photo without tags is no news for the user.
    static std::once_flag raz;
    std::call_once(raz, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// Degrees from three rationals (degrees, minutes, seconds) and a hemisphere letter.
std::optional<double> stopnie(const Exiv2::ExifData& exif, const char* klucz, const char* kluczStrony, char plus,
                              char minus, double zakres)
{
    const auto w = exif.findKey(Exiv2::ExifKey(klucz));
    const auto s = exif.findKey(Exiv2::ExifKey(kluczStrony));
    if (w == exif.end() || s == exif.end() || w->count() != 3)
        return std::nullopt;
    double v = 0;
    double jednostka = 1;
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational r = w->toRational(i);
        if (r.second == 0 || r.first < 0 || r.second < 0)
            return std::nullopt;
        v += static_cast<double>(r.first) / r.second / jednostka;
        jednostka *= 60;
    }
    const std::string strona = s->toString();
    double znak = 0;
    if (!strona.empty() && std::toupper(static_cast<unsigned char>(strona[0])) == plus)
        znak = 1;
    else if (!strona.empty() && std::toupper(static_cast<unsigned char>(strona[0])) == minus)
        znak = -1;
    if (znak == 0 || !std::isfinite(v) || v > zakres)
        return std::nullopt;
    return znak * v;
}

// Degrees, minutes and seconds to a hundredth of a second, as rationals.
Exiv2::URationalValue wartosc(double stopnie)
{
    const long long setne = std::llround(std::abs(stopnie) * 360000.0);
    Exiv2::URationalValue v;
    v.value_.push_back({static_cast<uint32_t>(setne / 360000), 1});
    v.value_.push_back({static_cast<uint32_t>((setne % 360000) / 6000), 1});
    v.value_.push_back({static_cast<uint32_t>(setne % 6000), 100});
    return v;
}
}  // namespace

std::optional<TPozycja> OdczytajGpsZDanych(const QByteArray& jpeg)
{
    wyciszExiv2();
    if (jpeg.isEmpty())
        return std::nullopt;
    try {
        auto obraz = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                               static_cast<long>(jpeg.size()));
        if (obraz.get() == nullptr)
            return std::nullopt;
        obraz->readMetadata();
        const Exiv2::ExifData& exif = obraz->exifData();
        const auto szer = stopnie(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'N', 'S', 90);
        const auto dl = stopnie(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'E', 'W', 180);
        if (!szer || !dl || (*szer == 0 && *dl == 0))
            return std::nullopt;
        return TPozycja{*szer, *dl};
    } catch (const std::exception&) {
        // Not a picture Exiv2 knows, or damaged tags: the photo simply has no position.
        return std::nullopt;
    }
}

std::optional<TPozycja> OdczytajGps(const QString& path)
{
    // Read by Qt, so any file name the system allows works, not only those Exiv2 can open.
    QFile f;
    if (!OpenRegularFile(f, path))
        return std::nullopt;
    return OdczytajGpsZDanych(f.readAll());
}

QByteArray ZapiszGps(const QByteArray& jpeg, const TPozycja& p)
{
    wyciszExiv2();
    if (!std::isfinite(p.Szerokosc) || !std::isfinite(p.Dlugosc) || std::abs(p.Szerokosc) > 90 ||
        std::abs(p.Dlugosc) > 180)
        throw TPlatformError(QStringLiteral("Położenie %1, %2 nie jest poprawną współrzędną.")
                                 .arg(p.Szerokosc)
                                 .arg(p.Dlugosc));
    try {
        auto obraz = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                               static_cast<long>(jpeg.size()));
        if (obraz.get() == nullptr)
            throw TPlatformError(QStringLiteral("Nie można zapisać położenia w zdjęciu: to nie jest obraz."));
        obraz->readMetadata();
        Exiv2::ExifData& exif = obraz->exifData();
        // Old position tags go first, so no altitude or time of another place stays behind.
        for (auto it = exif.begin(); it != exif.end();)
            it = it->groupName() == "GPSInfo" ? exif.erase(it) : std::next(it);
        Exiv2::DataValue wersja(Exiv2::unsignedByte);
        wersja.read("2 3 0 0");
        exif["Exif.GPSInfo.GPSVersionID"] = wersja;
        exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(p.Szerokosc < 0 ? "S" : "N");
        exif["Exif.GPSInfo.GPSLatitude"] = wartosc(p.Szerokosc);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(p.Dlugosc < 0 ? "W" : "E");
        exif["Exif.GPSInfo.GPSLongitude"] = wartosc(p.Dlugosc);
        exif["Exif.GPSInfo.GPSMapDatum"] = std::string("WGS-84");
        obraz->writeMetadata();
        Exiv2::BasicIo& io = obraz->io();
        io.open();
        io.seek(0, Exiv2::BasicIo::beg);
        QByteArray out(static_cast<qsizetype>(io.size()), Qt::Uninitialized);
        const long n = io.read(reinterpret_cast<Exiv2::byte*>(out.data()), static_cast<long>(out.size()));
        io.close();
        if (n != static_cast<long>(out.size()))
            throw TPlatformError(QStringLiteral("Nie można zapisać położenia w zdjęciu."));
        return out;
    } catch (const Exiv2::AnyError& e) {
        throw TPlatformError(QStringLiteral("Nie można zapisać położenia w zdjęciu: %1").arg(QString::fromStdString(e.what())));
    }
}
