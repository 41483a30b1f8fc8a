// The window's pages and the ways between them. Each area registers the pages it fills; the
// change-page actions are made here, so any area can lead to any page without knowing its owner.
// A page may guard the way out of it (an editor with changes asks first).
#pragma once

#include <QObject>
#include <array>
#include <functional>

class QAction;
class QWidget;
class TPage;
class TPageControl;

// The pages, in the page control's order.
enum class TStrona {
    TbiList,
    TbiEdit,
    TbiMemo,
    TbiFoto,
    TbiFotoMax,
    TbiGPS,
    TbiFiltr,
    TbiTech,
    TbiZRM,
    TbiZRMEdit,
    TbiZRMFiltr,
    TbiUpra,
    TbiUpraEdit,
    TbiGPSZRM,
    TbiMiniatury,
    TbiWysylka,  // the outbox
};
inline constexpr int kLiczbaStron = 16;

class TNawigacja final : public QObject {
    Q_OBJECT
public:
    TNawigacja(TPageControl* strony, QObject* parent);

    // An area's page joins the page control; its change-page action ("Cta" + the page's name
    // without "Tbi") makes it current before it returns.
    void Dodaj(TStrona strona, TPage* page);
    TPage* Strona(TStrona strona) const;
    QAction* Cta(TStrona strona) const;
    void Przejdz(TStrona strona);
    QWidget* Aktywna() const;
    bool JestAktywna(TStrona strona) const;
    TPageControl* Kontrolka() const { return FStrony; }

    // Leaving `strona` for `dokad` (back buttons, the back key): a guard set for the page decides,
    // calling `dalej` when the way is free (at once, or after a question).
    using TStraz = std::function<void(const std::function<void()>& dalej)>;
    void UstawStraz(TStrona strona, TStraz straz);
    void Opusc(TStrona strona, TStrona dokad);
    // A back button of `strona` that leads to `dokad` through the page's guard.
    void WiazPowrot(QObject* przycisk, TStrona strona, TStrona dokad);

private:
    TPageControl* FStrony;
    std::array<TPage*, kLiczbaStron> FPages{};
    std::array<QAction*, kLiczbaStron> FCta{};
    std::array<TStraz, kLiczbaStron> FStraze{};
};
