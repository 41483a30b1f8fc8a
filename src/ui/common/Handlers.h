// Connects controls to handlers that run inside the error guard.
#pragma once

#include "ErrorGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <functional>

inline void NaKlik(QAbstractButton* button, QObject* context, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, context, [h = std::move(handler)] { RunGuarded(h); });
}

inline void NaAkcje(QAction* action, QObject* context, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, context, [h = std::move(handler)] { RunGuarded(h); });
}

// A button that fires an action, like a design-time binding.
inline void WiazPrzycisk(QAbstractButton* button, QAction* action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}
