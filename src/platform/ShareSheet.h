// The system's share sheet: hands a text and a picture on to whatever the user picks.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Everything the share sheet hands on, made ready by the caller: the sheet only shows, copies,
// mails and saves what it is given.
struct TDaneUdostepnienia {
    QString Tekst;           // either may be empty
    QImage Obraz;
    QString AdresMailto;     // a mailto address with the text as its body (shortened when long)
    bool MailSkrocony = false;
    QByteArray PlikAnsi;     // the text as a windows-1250 file
    QByteArray PlikUtf8;     // the text as a UTF-8 file with a byte-order mark
    // Set when the windows-1250 file would lose characters: the question to ask before saving
    // (Yes saves UTF-8 instead).
    QString PytanieUtf8;
};

class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    // Offers what `dane` holds to the user; returns when done.
    virtual void Udostepnij(const TDaneUdostepnienia& dane) = 0;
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
    TFakeShareSheet() : FInstaller(this) {}
    void Udostepnij(const TDaneUdostepnienia& dane) override { FUdostepnione.append(dane); }
    QList<TDaneUdostepnienia> FUdostepnione;

private:
    TShareSheetInstaller FInstaller;
};
