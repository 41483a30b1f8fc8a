/*
 * Reaches the dialogs through the shared Platform() record and turns escaped exceptions into
 * report texts. RunGuarded runs a handler. ReportError builds the text with ErrorText and shows it
 * through Dialogs().ShowError, and writes it to the warning log when that throws.
 */
#include "Dialogs.h"

#include "ErrorGuard.h"
#include "Platform.h"
#include "PlatformError.h"

#include <QDebug>
#include <new>

IDialogs& Dialogs()
{
    IDialogs* d = Platform().dialogs;
    if (!d)
        throw TPlatformError(QStringLiteral("Brak usługi platformy: dialogs"));
    return *d;
}

TDialogsInstaller::TDialogsInstaller(IDialogs* dialogs) : FPrevious(Platform().dialogs)
{
    Platform().dialogs = dialogs;
}

TDialogsInstaller::~TDialogsInstaller() { Platform().dialogs = FPrevious; }

// TAppError's own message is shown as it is; bad_alloc is caught before std::exception, from which
// it derives.
QString ErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TAppError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Za mało pamięci, aby dokończyć operację.");
    } catch (const std::exception& e) {
        return QStringLiteral("Nieoczekiwany błąd programu: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("Nieoczekiwany błąd programu.");
    }
}

// The outer try swallows a failure of ErrorText or of the logging itself, so nothing leaves this
// noexcept function.
void ReportError(const std::exception_ptr& error) noexcept
{
    try {
        const QString text = ErrorText(error);
        try {
            Dialogs().ShowError(text);
        } catch (...) {
            // No way to show it (no dialogs installed, or the report itself failed): keep going.
            qWarning().noquote() << text;
        }
    } catch (...) {
    }
}

bool RunGuarded(const std::function<void()>& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (...) {
        ReportError(std::current_exception());
        return false;
    }
}
