// Message boxes, questions, the input dialog and the application's general error report.
// The window shows every dialog through this interface, so tests answer them with a script
// (FakeDialogs.h) instead of digging modal windows out of the widget tree.
#pragma once

#include <QList>
#include <QString>
#include <functional>

enum class TMsgDlgType { Information, Confirmation, Warning, Error };
enum class TMsgDlgBtn { Ok, Yes, No, Cancel };
enum class TModalResult { None, Ok, Yes, No, Cancel };

// One field of the input dialog; Value carries the initial text in and the typed text out.
struct TInputField {
    QString Label;
    QString Value;
    bool Masked = false;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // A plain message box with OK; returns when it was dismissed.
    virtual void ShowMessage(const QString& text) = 0;

    // A message dialog of a type with the given buttons and default button. The answer is handed
    // to onResult exactly once (closing the dialog without a button gives Cancel, or No when
    // there is no Cancel button); callers act on the answer only there.
    virtual void MessageDialog(const QString& text, TMsgDlgType type, const QList<TMsgDlgBtn>& buttons,
                               TMsgDlgBtn defaultButton, const std::function<void(TModalResult)>& onResult) = 0;

    // An input dialog with one edit per field. True when closed with OK; the fields then hold
    // the typed texts. False for every other way of closing it (fields unchanged).
    virtual bool InputQuery(const QString& caption, QList<TInputField>& fields) = 0;

    // The application's general error report: shows an error that ended a user action.
    virtual void ShowError(const QString& message) = 0;
};

// The process-wide dialogs. Throws TPlatformError when none is installed.
IDialogs& Dialogs();

// Installs `dialogs` as the process-wide set for its lifetime and restores the previous one.
class TDialogsInstaller {
public:
    explicit TDialogsInstaller(IDialogs* dialogs);
    ~TDialogsInstaller();
    TDialogsInstaller(const TDialogsInstaller&) = delete;
    TDialogsInstaller& operator=(const TDialogsInstaller&) = delete;

private:
    IDialogs* FPrevious;
};
