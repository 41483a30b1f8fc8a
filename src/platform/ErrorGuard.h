// Every event handler of the window runs inside this guard: an error that escapes it is shown by
// the general error report and the program goes on. No exception may reach Qt's event loop,
// which cannot unwind through its own frames.
#pragma once

#include <QString>
#include <exception>
#include <functional>

// Runs `handler`; returns true when it finished, false when an error escaped (already reported).
bool RunGuarded(const std::function<void()>& handler) noexcept;

// The text the general error report shows for an escaped error.
QString ErrorText(const std::exception_ptr& error);

// Reports an escaped error through Dialogs().ShowError; never throws.
void ReportError(const std::exception_ptr& error) noexcept;
