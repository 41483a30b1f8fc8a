// The window's page control: a stack of pages without a visible strip. A change of page makes
// the new page current at once (code after the change sees it) and slides a picture of the old
// page out of the way, so the transition never delays the program.
#pragma once

#include <QPointer>
#include <QStackedWidget>

class QLabel;
class QPropertyAnimation;

class TPageControl final : public QStackedWidget {
public:
    explicit TPageControl(QWidget* parent = nullptr);

    void SetActiveTabWithTransition(QWidget* page);
    QWidget* ActiveTab() const { return currentWidget(); }

    static constexpr int CzasPrzejsciaMs = 220;

private:
    void zakonczPrzejscie();

    QPointer<QLabel> FZdjecie;
    QPointer<QPropertyAnimation> FAnimacja;
};
