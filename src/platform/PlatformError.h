#pragma once

#include <QString>
#include <stdexcept>

// Base of every error the program reports to the user: carries a Polish message ready to show.
class TAppError : public std::runtime_error {
public:
    explicit TAppError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& message() const noexcept { return FMessage; }

private:
    QString FMessage;
};

class TPlatformError : public TAppError {
public:
    using TAppError::TAppError;
};
