#include "Navigation.h"

#include "Handlers.h"
#include "Page.h"
#include "PageControl.h"

#include <QAbstractButton>
#include <QAction>

namespace {
int nr(TStrona s) { return static_cast<int>(s); }
}  // namespace

TNawigacja::TNawigacja(TPageControl* strony, QObject* parent) : QObject(parent), FStrony(strony) {}

void TNawigacja::Dodaj(TStrona strona, TPage* page)
{
    FPages[nr(strona)] = page;
    if (FStrony->indexOf(page) < 0)
        FStrony->addWidget(page);
    if (FCta[nr(strona)])
        return;
    auto* a = new QAction(this);
    a->setObjectName(QStringLiteral("Cta") + page->objectName().mid(3));
    connect(a, &QAction::triggered, this, [this, strona] { FStrony->SetActiveTabWithTransition(FPages[nr(strona)]); });
    FCta[nr(strona)] = a;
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
