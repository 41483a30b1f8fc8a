#include "Navigation.h"

#include "Handlers.h"
#include "Page.h"
#include "PageControl.h"

#include <QAbstractButton>
#include <QAction>

namespace {
int nr(TStrona s) { return static_cast<int>(s); }

const char* const kAkcjeStron[kLiczbaStron] = {
    "CtaList",  "CtaEdit", "CtaMemo",     "CtaFoto", "CtaFotoMax", "CtaGPS",    "CtaFiltr",    "CtaTech",
    "CtaZRM",   "CtaZRMEdit", "CtaZRMFiltr", "CtaUpra", "CtaUpraEdit", "CtaGPSZRM", "CtaMiniatury", "CtaWysylka",
};
}  // namespace

TNawigacja::TNawigacja(TPageControl* strony, QObject* parent) : QObject(parent), FStrony(strony)
{
    // Every change-page action exists from the start, so an area can bind a button to a page
    // whose area is made later; until the page is there the action does nothing.
    for (int i = 0; i < kLiczbaStron; ++i) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(kAkcjeStron[i]));
        connect(a, &QAction::triggered, this, [this, i] {
            if (FPages[i])
                FStrony->SetActiveTabWithTransition(FPages[i]);
        });
        FCta[i] = a;
    }
}

void TNawigacja::Dodaj(TStrona strona, TPage* page)
{
    FPages[nr(strona)] = page;
    // The page control keeps the pages in their fixed order, whichever area made its page first.
    if (FStrony->indexOf(page) < 0) {
        int przed = 0;
        for (int i = 0; i < nr(strona); ++i)
            przed += FPages[i] && FStrony->indexOf(FPages[i]) >= 0 ? 1 : 0;
        FStrony->insertWidget(przed, page);
    }
}

TPage* TNawigacja::Strona(TStrona strona) const { return FPages[nr(strona)]; }

QAction* TNawigacja::Cta(TStrona strona) const { return FCta[nr(strona)]; }

void TNawigacja::Przejdz(TStrona strona)
{
    if (QAction* a = Cta(strona))
        a->trigger();
}

QWidget* TNawigacja::Aktywna() const { return FStrony->ActiveTab(); }

bool TNawigacja::JestAktywna(TStrona strona) const
{
    return Strona(strona) && Aktywna() == Strona(strona);
}

void TNawigacja::UstawStraz(TStrona strona, TStraz straz) { FStraze[nr(strona)] = std::move(straz); }

void TNawigacja::Opusc(TStrona strona, TStrona dokad)
{
    const TStraz& straz = FStraze[nr(strona)];
    if (!straz) {
        Przejdz(dokad);
        return;
    }
    straz([this, strona, dokad] {
        // The question may have been answered after the user went elsewhere.
        if (JestAktywna(strona))
            Przejdz(dokad);
    });
}

void TNawigacja::WiazPowrot(QObject* przycisk, TStrona strona, TStrona dokad)
{
    auto* b = qobject_cast<QAbstractButton*>(przycisk);
    if (!b)
        return;
    NaKlik(b, this, [this, strona, dokad] { Opusc(strona, dokad); });
}
