#include "FormToDo.h"

#include "AttachmentPages.h"
#include "CardEditor.h"
#include "CardList.h"
#include "DictionaryPages.h"
#include "Handlers.h"
#include "MapPages.h"
#include "OutboxPage.h"
#include "Page.h"
#include "PageControl.h"
#include "PermissionPages.h"
#include "ReportActions.h"
#include "SettingsPage.h"
#include "Shell.h"
#include "WorkQueue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Work shorter than this shows no bar, so quick answers do not flicker.
constexpr int kZwlokaPracyMs = 200;
}  // namespace

TFormToDo::TFormToDo(IToDoData& data, const TAppConfig& config, QWidget* parent, const TPracaBezSieci& bezSieci)
    : QWidget(parent), FKonfiguracja(config)
{
    setObjectName(QStringLiteral("FormToDo"));
    setWindowTitle(QStringLiteral("Azure-ZRM"));
    // The designed client area, whatever a page's contents ask for: long texts elide or wrap
    // inside it instead of widening the window (and narrower would hide the road markers).
    setFixedSize(372, 660);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    TbctrlMain = new TPageControl(this);
    l->addWidget(TbctrlMain);
    FPraca = new QProgressBar(this);
    FPraca->setObjectName(QStringLiteral("PasekPracy"));
    FPraca->setRange(0, 0);
    FPraca->setTextVisible(false);
    FPraca->setFixedHeight(4);
    FPraca->hide();
    l->addWidget(FPraca);
    FZwlokaPracy = new QTimer(this);
    FZwlokaPracy->setSingleShot(true);
    FZwlokaPracy->setInterval(kZwlokaPracyMs);
    connect(FZwlokaPracy, &QTimer::timeout, FPraca, &QWidget::show);

    FShell = new TShell(data, FKonfiguracja, TbctrlMain, this, bezSieci);
    connect(&FShell->Kolejka(), &TKolejkaPracy::Zajetosc, this, [this](bool trwa) { pokazPrace(trwa); });

    // Only the card list is built before the window is first shown; the other pages follow
    // (ZbudujStrony), so the window appears at once. Until then nothing can be pressed.
    Lista = new TCardList(*FShell, this);
    TbctrlMain->setCurrentWidget(Strona(TStrona::TbiList));
    TbctrlMain->setEnabled(false);
    qApp->installEventFilter(this);
}

void TFormToDo::ZbudujStrony()
{
    if (FStronyGotowe)
        return;
    FStronyGotowe = true;
    Lista->ZbudujFiltr();
    Tech = new TSettingsPage(*FShell, this);
    Edytor = new TCardEditor(*FShell, this);
    Zalaczniki = new TAttachmentPages(*FShell, this);
    Mapy = new TMapPages(*FShell, this);
    Slownik = new TDictionaryPages(*FShell, this);
    Uprawnienia = new TPermissionPages(*FShell, this);
    Raporty = new TReportActions(*FShell, this);
    Wysylka = new TOutboxPage(*FShell, this);
    TbctrlMain->setEnabled(true);
}

TFormToDo::~TFormToDo()
{
    // FormDestroy: nothing is stored on the way out. The shell goes first: its work queue waits
    // for a store call under way, and no answer reaches an area afterwards.
    qApp->removeEventFilter(this);
    delete FShell;
    FShell = nullptr;
}

IToDoData& TFormToDo::Dane() { return FShell->Dane(); }
TStanEkranu& TFormToDo::Stan() { return FShell->Stan; }
TPage* TFormToDo::Strona(TStrona strona) const { return FShell->Nawigacja().Strona(strona); }
QAction* TFormToDo::Cta(TStrona strona) const { return FShell->Nawigacja().Cta(strona); }
QWidget* TFormToDo::ActivePage() const { return TbctrlMain->ActiveTab(); }
bool TFormToDo::Bezczynny() const { return FShell->Bezczynna(); }

void TFormToDo::pokazPrace(bool trwa)
{
    if (trwa) {
        FZwlokaPracy->start();
    } else {
        FZwlokaPracy->stop();
        FPraca->hide();
    }
}

bool TFormToDo::JestKlawiszemWstecz(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    return key == Qt::Key_Back || (key == Qt::Key_Escape && m == Qt::NoModifier) ||
           (key == Qt::Key_Left && m == Qt::AltModifier);
}

bool TFormToDo::FormKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (!JestKlawiszemWstecz(key, modifiers) || !FStronyGotowe)
        return false;
    TNawigacja& nav = FShell->Nawigacja();
    const TStanEkranu& stan = FShell->Stan;
    // Each page goes back where its back buttons lead, through the page's guard.
    auto z = [&](TStrona strona, TStrona dokad) {
        if (!nav.JestAktywna(strona))
            return false;
        nav.Opusc(strona, dokad);
        return true;
    };
    if (nav.JestAktywna(TStrona::TbiFoto)) {
        if (stan.ZrodloFoto == QLatin1Char('0'))
            nav.Przejdz(TStrona::TbiList);
        else if (stan.ZrodloFoto == QLatin1Char('1'))
            nav.Przejdz(TStrona::TbiEdit);
        return true;
    }
    if (nav.JestAktywna(TStrona::TbiFotoMax)) {
        if (stan.ZrodloPodgladu == QLatin1Char('0'))
            nav.Przejdz(TStrona::TbiFoto);
        else if (stan.ZrodloPodgladu == QLatin1Char('1'))
            nav.Przejdz(TStrona::TbiMiniatury);
        return true;
    }
    if (nav.JestAktywna(TStrona::TbiZRM)) {
        if (stan.TrybSlownika == QLatin1Char('1'))
            return z(TStrona::TbiZRM, TStrona::TbiTech);
        if (stan.TrybSlownika == QLatin1Char('2'))
            return z(TStrona::TbiZRM, TStrona::TbiEdit);
        return false;
    }
    return z(TStrona::TbiMemo, TStrona::TbiEdit) || z(TStrona::TbiEdit, TStrona::TbiList) ||
           z(TStrona::TbiGPS, TStrona::TbiEdit) || z(TStrona::TbiFiltr, TStrona::TbiList) ||
           z(TStrona::TbiTech, TStrona::TbiList) || z(TStrona::TbiZRMEdit, TStrona::TbiZRM) ||
           z(TStrona::TbiZRMFiltr, TStrona::TbiZRM) || z(TStrona::TbiUpra, TStrona::TbiTech) ||
           z(TStrona::TbiUpraEdit, TStrona::TbiUpra) || z(TStrona::TbiGPSZRM, TStrona::TbiZRMEdit) ||
           z(TStrona::TbiMiniatury, TStrona::TbiEdit) || z(TStrona::TbiWysylka, TStrona::TbiList);
}

bool TFormToDo::eventFilter(QObject* watched, QEvent* event)
{
    if (FCzekaNaMalowanie && watched == this && event->type() == QEvent::Paint) {
        FCzekaNaMalowanie = false;
        // Queued, so this paint reaches the screen before the start-up begins.
        QTimer::singleShot(0, this, [this] { FormCreate(); });
    }
    // Keys reach the focused control first; the back key is the window's, so it is taken here.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // A held key repeats its press; the back key takes one step per press, like a key-up.
        bool consumed = false;
        if (!k->isAutoRepeat())
            RunGuarded([&] { consumed = FormKeyUp(k->key(), k->modifiers()); });
        if (consumed)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
