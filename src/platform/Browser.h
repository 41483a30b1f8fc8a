// The embedded web browser of the map pages. Its engine is large, so the program loads it
// only when the first map is shown, not at start.
#pragma once

#include <QString>

class QWidget;

class IBrowserFactory {
public:
    virtual ~IBrowserFactory() = default;
    // A new browser widget without owner; navigate it by setting its "url" property (QUrl).
    // Throws TPlatformError with a Polish message when no browser can be made.
    virtual QWidget* NowaPrzegladarka() = 0;
};

// The process-wide factory. Throws TPlatformError when none is installed.
IBrowserFactory& BrowserFactory();

class TBrowserFactoryInstaller {
public:
    explicit TBrowserFactoryInstaller(IBrowserFactory* factory);
    ~TBrowserFactoryInstaller();
    TBrowserFactoryInstaller(const TBrowserFactoryInstaller&) = delete;
    TBrowserFactoryInstaller& operator=(const TBrowserFactoryInstaller&) = delete;

private:
    IBrowserFactory* FPrevious;
};
