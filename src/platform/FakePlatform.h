// Fakes of the platform facilities for tests: a settable clock, scripted random draws,
// an in-memory per-user store that can be told to refuse writes, fixed folders and a fixed
// locale. TFakePlatform installs them for its lifetime and restores the previous set.
#pragma once

#include "Platform.h"
#include "PlatformError.h"
#include "SystemPlatform.h"

#include <QHash>
#include <QList>
#include <QLocale>

class TFakeClock final : public IClock {
public:
    QDateTime now() const override { return FNow; }
    void set(const QDateTime& t) { FNow = t; }

private:
    QDateTime FNow{QDate(2025, 3, 5), QTime(7, 8, 9, 4)};
};

// Hands out the queued draws first, then `fallback`.
class TFakeRandom final : public IRandom {
public:
    int below(int bound) override
    {
        const int v = FQueue.isEmpty() ? FFallback : FQueue.takeFirst();
        return bound > 0 ? v % bound : 0;
    }
    void push(int v) { FQueue.append(v); }
    void setFallback(int v) { FFallback = v; }

private:
    QList<int> FQueue;
    int FFallback = 0;
};

class TMemoryUserStore final : public IPerUserStore {
public:
    std::optional<QString> read(const QString& name) const override
    {
        const auto it = FValues.constFind(name);
        if (it == FValues.constEnd())
            return std::nullopt;
        return *it;
    }
    void write(const QString& name, const QString& value) override
    {
        if (FRefuseWrites)
            throw TPlatformError(QStringLiteral("Odmowa zapisu wartości „%1”.").arg(name));
        FValues.insert(name, value);
    }
    QHash<QString, QString> FValues;
    bool FRefuseWrites = false;
};

class TFakeFolders final : public IKnownFolders {
public:
    QString sharedDownloads() const override { return FDownloads; }
    QString sharedPictures() const override { return FPictures; }
    QString documents() const override { return FDocuments; }
    QString FDownloads, FPictures, FDocuments;
};

class TFakePlatform {
public:
    explicit TFakePlatform(const QLocale& locale = QLocale(QLocale::Polish, QLocale::Poland))
        : FLocale(locale), FPrevious(Platform())
    {
        TPlatform& p = Platform();
        p.clock = &clock;
        p.random = &random;
        p.userStore = &store;
        p.folders = &folders;
        p.locale = &FLocale;
    }
    ~TFakePlatform() { Platform() = FPrevious; }
    TFakePlatform(const TFakePlatform&) = delete;
    TFakePlatform& operator=(const TFakePlatform&) = delete;

    TFakeClock clock;
    TFakeRandom random;
    TMemoryUserStore store;
    TFakeFolders folders;

private:
    TLocaleFormats FLocale;
    TPlatform FPrevious;
};
