// Sharing: a page that has something to share (the card, its description, the full-view
// picture, a dictionary entry) hands it over at the moment of the press, and this shows it in the
// share sheet. Nothing is kept between shares, so a share never shows another card's text or
// picture.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class TShell;

class TUdostepnianie final : public QObject {
    Q_OBJECT
public:
    TUdostepnianie(TShell& shell, QObject* parent);

    // The share sheet with the text and picture a page handed over; `nazwaObrazu` names the
    // picture where the page knows it (the blob in the full view).
    void ShowShareSheetAction1Execute(const QString& tekst, const QImage& obraz, const QString& nazwaObrazu);
};
