// The real facilities: system clock, a generator seeded once from the clock, the per-user
// store (registry on Windows, a JSON file in the user's configuration folder elsewhere),
// the user's known folders and the system locale.
#pragma once

#include "Platform.h"

#include <QLocale>
#include <memory>
#include <random>

class TSystemClock final : public IClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class TSeededRandom final : public IRandom {
public:
    explicit TSeededRandom(unsigned seed) : FGen(seed) {}
    int below(int bound) override;

private:
    std::mt19937 FGen;
};

// Values kept as one JSON object in a file; every write replaces the file atomically. A file
// that is not such an object (damaged, empty, unreadable) reads as no values and is reported
// by problem(); the next write puts it aside under a dated name before starting a new one.
class TFilePerUserStore final : public IPerUserStore {
public:
    explicit TFilePerUserStore(QString filePath) : FPath(std::move(filePath)) {}
    std::optional<QString> read(const QString& name) const override;
    void write(const QString& name, const QString& value) override;
    QString problem() const override;
    const QString& path() const { return FPath; }

private:
    QString putAside() const;
    QString FPath;
};

#ifdef Q_OS_WIN
class TRegistryPerUserStore final : public IPerUserStore {
public:
    std::optional<QString> read(const QString& name) const override;
    void write(const QString& name, const QString& value) override;
};
#endif

class TSystemFolders final : public IKnownFolders {
public:
    QString sharedDownloads() const override;
    QString sharedPictures() const override;
    QString documents() const override;
};

// Short date and long time in the given locale's formats. The long time is the locale's
// long format without the time-zone name, as stored card times carry none.
class TLocaleFormats final : public ILocaleFormats {
public:
    explicit TLocaleFormats(const QLocale& locale);
    // The formats the program uses on a system whose locale is `system`: its own formats, but
    // the Polish ones (dd.MM.yyyy, HH:mm:ss, decimal comma) where no locale is configured (C or
    // POSIX), so such a machine stores the same texts as the inspectors' Polish ones.
    static TLocaleFormats DlaSystemu(const QLocale& system);
    QString shortDate(const QDate& d) const override;
    QString longTime(const QTime& t) const override;
    QChar decimalSeparator() const override { return FDecimal; }

private:
    TLocaleFormats(const QLocale& locale, QString dateFormat, QString timeFormat, QChar decimal);

    QLocale FLocale;
    QString FDateFormat, FTimeFormat;
    QChar FDecimal;
};

// Owns one set of real facilities and installs it as the process-wide set.
class TSystemPlatform {
public:
    TSystemPlatform();
    ~TSystemPlatform();
    TSystemPlatform(const TSystemPlatform&) = delete;
    TSystemPlatform& operator=(const TSystemPlatform&) = delete;

    static QString defaultUserStorePath();

private:
    TSystemClock FClock;
    std::unique_ptr<IRandom> FRandom;
    std::unique_ptr<IPerUserStore> FStore;
    TSystemFolders FFolders;
    std::unique_ptr<TLocaleFormats> FLocale;
    TPlatform FPrevious;
};
