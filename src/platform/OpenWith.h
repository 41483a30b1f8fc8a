// Opening a local file with the application the system associates with its type.
#pragma once

#include <QString>
#include <QStringList>

class IOpenWith {
public:
    virtual ~IOpenWith() = default;
    // True when the system accepted the request (the application may still fail later).
    virtual bool open(const QString& path) = 0;
};

// The process-wide opener. Throws TPlatformError when none is installed.
IOpenWith& OpenWith();

// Installs `opener` for its lifetime and restores the previous one.
class TOpenWithInstaller {
public:
    explicit TOpenWithInstaller(IOpenWith* opener);
    ~TOpenWithInstaller();
    TOpenWithInstaller(const TOpenWithInstaller&) = delete;
    TOpenWithInstaller& operator=(const TOpenWithInstaller&) = delete;

private:
    IOpenWith* FPrevious;
};

// For tests: records every path it is asked to open and answers with `FAccept`.
class TFakeOpenWith final : public IOpenWith {
public:
    bool open(const QString& path) override
    {
        FOpened.append(path);
        return FAccept;
    }
    QStringList FOpened;
    bool FAccept = true;
};
