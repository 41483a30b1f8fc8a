// The application object: a last net under the per-handler guards, so an error that still
// escapes an event handler is reported instead of unwinding through Qt's event loop.
#pragma once

#include <QApplication>

class TGuardedApplication final : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
