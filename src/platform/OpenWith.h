// Opening a local file with the application the system associates with its type.
#pragma once

#include <QString>
#include <QStringList>

class IOpenWith {
public:
    virtual ~IOpenWith() = default;
    // True when an application took the file; false when none did (no application for its
    // type, or the one named could not start), so the caller can say so.
    virtual bool open(const QString& path) = 0;
    // Shows the folder holding `path` in the file manager, the file selected where the system
    // can; false when nothing could show it.
    virtual bool showInFolder(const QString& path) = 0;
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

// For tests: records every path it is asked to open or show and answers with `FAccept` and
// `FFolderAccept`.
class TFakeOpenWith final : public IOpenWith {
public:
    bool open(const QString& path) override
    {
        FOpened.append(path);
        return FAccept;
    }
    bool showInFolder(const QString& path) override
    {
        FShown.append(path);
        return FFolderAccept;
    }
    QStringList FOpened;
    QStringList FShown;
    bool FAccept = true;
    bool FFolderAccept = true;
};
