// The system's share sheet: hands a text and a picture on to whatever the user picks.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    // Offers `text` and `picture` (either may be empty) to the user; returns when done.
    virtual void Udostepnij(const QString& text, const QImage& picture) = 0;
};

// The process-wide share sheet. Throws TPlatformError when none is installed.
IShareSheet& ShareSheet();

class TShareSheetInstaller {
public:
    explicit TShareSheetInstaller(IShareSheet* sheet);
    ~TShareSheetInstaller();
    TShareSheetInstaller(const TShareSheetInstaller&) = delete;
    TShareSheetInstaller& operator=(const TShareSheetInstaller&) = delete;

private:
    IShareSheet* FPrevious;
};

// For tests: records every share.
class TFakeShareSheet final : public IShareSheet {
public:
    struct TUdostepnienie {
        QString Tekst;
        QImage Obraz;
    };
    TFakeShareSheet() : FInstaller(this) {}
    void Udostepnij(const QString& text, const QImage& picture) override { FUdostepnione.append({text, picture}); }
    QList<TUdostepnienie> FUdostepnione;

private:
    TShareSheetInstaller FInstaller;
};
