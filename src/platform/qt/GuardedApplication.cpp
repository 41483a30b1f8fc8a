/*
 * Catches any exception escaping event delivery, hands it to ReportError and reports the event as
 * unhandled.
 */
#include "GuardedApplication.h"

#include "ErrorGuard.h"

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportError(std::current_exception());
        return false;
    }
}
