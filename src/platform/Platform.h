// Our layer over the device and operating-system facilities the program uses.
// Every facility is an interface with a Qt/OS implementation and a fake for tests;
// the process holds one set of them, installed at start (or by a test fixture).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime now() const = 0;  // local date and time, millisecond precision
};

class IRandom {
public:
    virtual ~IRandom() = default;
    // Uniform integer in [0, bound). The generator is seeded once when it is made.
    virtual int below(int bound) = 0;
};

// Per-user string values (the registry's current-user hive on Windows, a file elsewhere).
// Values live under one key; names are free text.
class IPerUserStore {
public:
    virtual ~IPerUserStore() = default;
    virtual std::optional<QString> read(const QString& name) const = 0;
    // Throws TPlatformError when the value cannot be written.
    virtual void write(const QString& name, const QString& value) = 0;
    // Why the stored values cannot be read (they then read as absent); empty when they can.
    virtual QString problem() const { return {}; }
};

class IKnownFolders {
public:
    virtual ~IKnownFolders() = default;
    virtual QString sharedDownloads() const = 0;
    virtual QString sharedPictures() const = 0;
    virtual QString documents() const = 0;
};

// The user's date and time formats, and the program-wide decimal separator.
class ILocaleFormats {
public:
    virtual ~ILocaleFormats() = default;
    virtual QString shortDate(const QDate& d) const = 0;
    virtual QString longTime(const QTime& t) const = 0;
    virtual QChar decimalSeparator() const = 0;
};

class IDialogs;  // Dialogs.h

struct TPlatform {
    IClock* clock = nullptr;
    IRandom* random = nullptr;
    IPerUserStore* userStore = nullptr;
    IKnownFolders* folders = nullptr;
    ILocaleFormats* locale = nullptr;
    IDialogs* dialogs = nullptr;  // message boxes and the general error report (Dialogs.h)
};

// The process-wide set. Throws TPlatformError if a facility is used before it was installed.
TPlatform& Platform();
IClock& Clock();
IRandom& Random();
IPerUserStore& UserStore();
IKnownFolders& KnownFolders();
ILocaleFormats& LocaleFormats();
