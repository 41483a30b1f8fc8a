// One page of the window: a 48-unit top tool bar (back button at the left on every page but the
// card list, the title, the page's buttons), the body, and usually a bottom tool bar whose
// leftmost button is a second back button.
#pragma once

#include "Look.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class TToolBar final : public QFrame {
public:
    explicit TToolBar(const QString& objectName, QWidget* parent = nullptr);
    // Buttons go to the left group, the centre (after the title) or the right group.
    void dodajLewy(QWidget* w);
    void dodajSrodek(QWidget* w);
    void dodajPrawy(QWidget* w, int pozycja = -1);  // -1: after the others

private:
    QHBoxLayout* FLewy;
    QHBoxLayout* FSrodek;
    QHBoxLayout* FPrawy;
};

// A page caption: one line, elided at the right when the text is wider than the room the tool
// bar leaves it, so a long card title never widens the page.
class TTytulStrony final : public QLabel {
public:
    explicit TTytulStrony(const QString& text, QWidget* parent = nullptr);
    // The text as painted: line breaks as blanks, cut with an ellipsis to the label's width.
    QString WidocznyTekst() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TPage final : public QWidget {
public:
    // title may be empty (map pages carry a chooser instead).
    TPage(const QString& objectName, const QString& title, bool bottomBar, QWidget* parent = nullptr);

    TToolBar* GornyPasek;
    TToolBar* DolnyPasek = nullptr;
    QLabel* Tytul;
    QWidget* Cialo;
    QVBoxLayout* CialoUklad;
};

QToolButton* PrzyciskIkona(TIkona ikona, const QString& objectName, const QString& podpowiedz, QWidget* parent = nullptr);
// A tool-bar button with a caption, tinted yellow.
QToolButton* PrzyciskOpisany(const QString& tekst, const QString& objectName, QWidget* parent = nullptr);
// A page button with a caption, tinted yellow.
QPushButton* PrzyciskStrony(const QString& tekst, const QString& objectName, QWidget* parent = nullptr);
