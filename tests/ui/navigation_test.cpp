// Pages, their bars and titles, the navigation controls and the back key.
#include "ui_fixture.h"

#include "AttachmentPages.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

// Checks the stacked page container's fixed layout: each of the sixteen pages sits at a fixed
// index with its object name, title text and a 48-pixel top bar. Only TbiGPS and TbiGPSZRM have no
// bottom bar. The loop compares widget(i) with row i of the table, so inserting a page anywhere
// shifts every later expectation.
TEST_F(UiTest, SixteenPagesInOrderWithTheirTitlesAndBars)
{
    startSignedIn();
    // One expected row per page; bottomBar states whether the page's DolnyPasek pointer must be
    // set.
    struct TCase {
        TPage* page;
        const char* name;
        QString title;
        bool bottomBar;
    };
    const QList<TCase> pages{
        {form->Strona(TStrona::TbiList), "TbiList", QStringLiteral("Azure-ZRM"), true},
        {form->Strona(TStrona::TbiEdit), "TbiEdit", QStringLiteral("Karta Danych Nr 1"), true},
        {form->Strona(TStrona::TbiMemo), "TbiMemo", QStringLiteral("Karta danych Nr 2"), true},
        {form->Strona(TStrona::TbiFoto), "TbiFoto", QStringLiteral("Wykaz Foto"), true},
        {form->Strona(TStrona::TbiFotoMax), "TbiFotoMax", QString(), true},
        {form->Strona(TStrona::TbiGPS), "TbiGPS", QString(), false},
        {form->Strona(TStrona::TbiFiltr), "TbiFiltr", QStringLiteral("Ustawianie Filtra"), true},
        {form->Strona(TStrona::TbiTech), "TbiTech", QStringLiteral("Dane Techniczne"), true},
        {form->Strona(TStrona::TbiZRM), "TbiZRM", QStringLiteral("Słownik ZRM"), true},
        {form->Strona(TStrona::TbiZRMEdit), "TbiZRMEdit", QStringLiteral("Edycja Słownika"), true},
        {form->Strona(TStrona::TbiZRMFiltr), "TbiZRMFiltr", QStringLiteral("Ustawienie Filtra Słownika"), true},
        {form->Strona(TStrona::TbiUpra), "TbiUpra", QStringLiteral("Uprawnienia"), true},
        {form->Strona(TStrona::TbiUpraEdit), "TbiUpraEdit", QStringLiteral("Edycja Uprawnień"), true},
        {form->Strona(TStrona::TbiGPSZRM), "TbiGPSZRM", QString(), false},
        {form->Strona(TStrona::TbiMiniatury), "TbiMiniatury", QStringLiteral("Miniatury"), true},
        {form->Strona(TStrona::TbiWysylka), "TbiWysylka", QStringLiteral("Do wysłania"), true},
    };
    // This is an ASSERT rather than an EXPECT because the loop below reads widget(i) for all
    // sixteen rows, and with a different count those comparisons would be meaningless.
    ASSERT_EQ(form->Strony()->count(), 16);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Azure-ZRM"));
    EXPECT_EQ(form->size(), QSize(372, 660));
    for (int i = 0; i < pages.size(); ++i) {
        // Tags every failure inside this iteration with the page's name, so a wrong title or bar
        // points straight at its page.
        SCOPED_TRACE(pages[i].name);
        EXPECT_EQ(form->Strony()->widget(i), pages[i].page);
        EXPECT_EQ(pages[i].page->objectName(), QLatin1String(pages[i].name));
        EXPECT_EQ(pages[i].page->Tytul->text(), pages[i].title);
        EXPECT_EQ(pages[i].page->GornyPasek->height(), 48);
        // Presence is tested as a non-null pointer, so a page without a bottom bar must leave
        // DolnyPasek null, not merely hidden.
        EXPECT_EQ(pages[i].page->DolnyPasek != nullptr, pages[i].bottomBar);
    }
}

// Triggers every page action in turn and checks the active page after only idle(). The order
// starts at TbiEdit and ends at TbiList, so each action fires while another page is current,
// including the final return to the list from TbiWysylka.
TEST_F(UiTest, ChangePageActionsMakeThePageCurrentBeforeTheyReturn)
{
    startSignedIn();
    const QList<QPair<QAction*, QWidget*>> actions{
        {form->Cta(TStrona::TbiEdit), form->Strona(TStrona::TbiEdit)},   {form->Cta(TStrona::TbiMemo), form->Strona(TStrona::TbiMemo)},       {form->Cta(TStrona::TbiFoto), form->Strona(TStrona::TbiFoto)},
        {form->Cta(TStrona::TbiFotoMax), form->Strona(TStrona::TbiFotoMax)}, {form->Cta(TStrona::TbiGPS), form->Strona(TStrona::TbiGPS)},    {form->Cta(TStrona::TbiFiltr), form->Strona(TStrona::TbiFiltr)},
        {form->Cta(TStrona::TbiTech), form->Strona(TStrona::TbiTech)},   {form->Cta(TStrona::TbiZRM), form->Strona(TStrona::TbiZRM)},         {form->Cta(TStrona::TbiZRMEdit), form->Strona(TStrona::TbiZRMEdit)},
        {form->Cta(TStrona::TbiZRMFiltr), form->Strona(TStrona::TbiZRMFiltr)}, {form->Cta(TStrona::TbiUpra), form->Strona(TStrona::TbiUpra)}, {form->Cta(TStrona::TbiUpraEdit), form->Strona(TStrona::TbiUpraEdit)},
        {form->Cta(TStrona::TbiGPSZRM), form->Strona(TStrona::TbiGPSZRM)}, {form->Cta(TStrona::TbiMiniatury), form->Strona(TStrona::TbiMiniatury)}, {form->Cta(TStrona::TbiWysylka), form->Strona(TStrona::TbiWysylka)},
        {form->Cta(TStrona::TbiList), form->Strona(TStrona::TbiList)},
    };
    for (const auto& [action, page] : actions) {
        action->trigger();
        idle();
        // Streams the action's object name so that a failure names the action instead of printing
        // two bare pointers.
        EXPECT_EQ(form->ActivePage(), page) << action->objectName().toStdString();
    }
}

// Table-driven check of the back key. For each case the test opens the page with its action, then
// sets the state field that picks the way back. It then calls FormKeyUp with Qt::Key_Back and
// checks two things: the return value, which says whether the key was consumed, and the page that
// results.
TEST_F(UiTest, BackKeyMovesOneStepByTheTable)
{
    startSignedIn();
    // Binds a reference to the form's own state, so the lambdas below change exactly what
    // FormKeyUp reads.
    TStanEkranu& s = form->Stan();
    struct TCase {
        QAction* from;
        std::function<void()> state;
        QWidget* to;  // nullptr: stays
        bool consumed;
    };
    // A no-op state step for pages whose way back does not depend on any state field.
    auto none = [] {};
    // Pages with several parents choose by one character of state. For example, TbiFoto goes to
    // TbiList for ZrodloFoto '0' and to TbiEdit for '1'. For 'x' the key is consumed but the page
    // stays. TbiZRM with TrybSlownika '3' and the list page both leave the key unconsumed and stay
    // put.
    const QList<TCase> cases{
        {form->Cta(TStrona::TbiMemo), none, form->Strona(TStrona::TbiEdit), true},
        {form->Cta(TStrona::TbiEdit), none, form->Strona(TStrona::TbiList), true},
        {form->Cta(TStrona::TbiFoto), [&] { s.ZrodloFoto = QLatin1Char('0'); }, form->Strona(TStrona::TbiList), true},
        {form->Cta(TStrona::TbiFoto), [&] { s.ZrodloFoto = QLatin1Char('1'); }, form->Strona(TStrona::TbiEdit), true},
        {form->Cta(TStrona::TbiFoto), [&] { s.ZrodloFoto = QLatin1Char('x'); }, nullptr, true},
        {form->Cta(TStrona::TbiFotoMax), [&] { s.ZrodloPodgladu = QLatin1Char('0'); }, form->Strona(TStrona::TbiFoto), true},
        {form->Cta(TStrona::TbiFotoMax), [&] { s.ZrodloPodgladu = QLatin1Char('1'); }, form->Strona(TStrona::TbiMiniatury), true},
        {form->Cta(TStrona::TbiFotoMax), [&] { s.ZrodloPodgladu = QChar(); }, nullptr, true},
        {form->Cta(TStrona::TbiGPS), none, form->Strona(TStrona::TbiEdit), true},
        {form->Cta(TStrona::TbiFiltr), none, form->Strona(TStrona::TbiList), true},
        {form->Cta(TStrona::TbiTech), none, form->Strona(TStrona::TbiList), true},
        {form->Cta(TStrona::TbiZRM), [&] { s.TrybSlownika = QLatin1Char('1'); }, form->Strona(TStrona::TbiTech), true},
        {form->Cta(TStrona::TbiZRM), [&] { s.TrybSlownika = QLatin1Char('2'); }, form->Strona(TStrona::TbiEdit), true},
        {form->Cta(TStrona::TbiZRM), [&] { s.TrybSlownika = QLatin1Char('3'); }, nullptr, false},
        {form->Cta(TStrona::TbiZRMEdit), none, form->Strona(TStrona::TbiZRM), true},
        {form->Cta(TStrona::TbiZRMFiltr), none, form->Strona(TStrona::TbiZRM), true},
        {form->Cta(TStrona::TbiUpra), none, form->Strona(TStrona::TbiTech), true},
        {form->Cta(TStrona::TbiUpraEdit), none, form->Strona(TStrona::TbiUpra), true},
        {form->Cta(TStrona::TbiGPSZRM), none, form->Strona(TStrona::TbiZRMEdit), true},
        {form->Cta(TStrona::TbiMiniatury), none, form->Strona(TStrona::TbiEdit), true},
        {form->Cta(TStrona::TbiWysylka), none, form->Strona(TStrona::TbiList), true},
        {form->Cta(TStrona::TbiList), none, nullptr, false},
    };
    for (const TCase& c : cases) {
        c.from->trigger();
        idle();
        // The state is written after the action and idle(), so the test's value is the one
        // FormKeyUp sees even if the action itself writes that field.
        c.state();
        // Taken after the action has run, so in the "stays" cases the expected page is the one the
        // action opened.
        QWidget* before = form->ActivePage();
        SCOPED_TRACE(before->objectName().toStdString());
        // Calls FormKeyUp directly instead of sending a key event, so its boolean return can be
        // compared with the expected consumed flag.
        EXPECT_EQ(form->FormKeyUp(Qt::Key_Back, Qt::NoModifier), c.consumed);
        idle();
        EXPECT_EQ(form->ActivePage(), c.to ? c.to : before);
    }
    // Any other key passes through untouched.
    form->Cta(TStrona::TbiMemo)->trigger();
    idle();
    EXPECT_FALSE(form->FormKeyUp(Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_FALSE(form->FormKeyUp(Qt::Key_Left, Qt::NoModifier));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiMemo));
}

// Escape and Alt+Left must work as the back key even while a text field has focus. Each press
// moves exactly one step, from memo to editor and then from editor to list. On the list the key is
// left unaccepted.
TEST_F(UiTest, EscapeAndAltLeftAreTheBackKeyEvenFromAFocusedField)
{
    startSignedIn();
    form->Cta(TStrona::TbiMemo)->trigger();
    idle();
    // Activating the window and focusing the field make the key clicks arrive at that field the
    // way a user typing in it would deliver them.
    form->activateWindow();
    form->Obszar<TCardEditor>()->Memo1->setFocus();
    QTest::keyClick(form->Obszar<TCardEditor>()->Memo1, Qt::Key_Escape);
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));  // one step only
    // Sent to a different field of the same editor page, which shows the back step does not depend
    // on which field holds focus.
    QTest::keyClick(form->Obszar<TCardEditor>()->EdtMiejsc, Qt::Key_Left, Qt::AltModifier);
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    // On the list the key is not consumed: it travels on to the window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form->Obszar<TCardList>()->LstvwToDos, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
}

// The first press of Escape already moves one step, with no idle() before the check, so the step
// happens during the press itself. Three auto-repeat presses and the release must not move
// further, and only a fresh press takes the next step.
TEST_F(UiTest, HeldBackKeyTakesOneStepPerPress)
{
    startSignedIn();
    form->Cta(TStrona::TbiMemo)->trigger();
    idle();
    form->activateWindow();
    form->Obszar<TCardEditor>()->Memo1->setFocus();
    // The press, then the repeats the system sends while the key is held down.
    QTest::keyPress(form->Obszar<TCardEditor>()->Memo1, Qt::Key_Escape);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    for (int i = 0; i < 3; ++i) {
        // The fifth constructor argument marks the event as auto-repeat, the flag that must keep
        // these presses from stepping back again.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(form->Obszar<TCardEditor>()->Memo1, &repeat);
    }
    QTest::keyRelease(form->Obszar<TCardEditor>()->Memo1, Qt::Key_Escape);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    // The next press is the next step.
    QTest::keyClick(form->Obszar<TCardEditor>()->EdtMiejsc, Qt::Key_Escape);
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
}

// card({}) stores one card before sign-in. The list's photo button stays disabled until a card is
// selected. Entering the attachment page from the editor records ZrodloFoto '1', and SpeedButton16
// then returns to the editor. Entering from the list records '0', and SpeedButton4 returns to the
// list.
TEST_F(UiTest, GoToFotoSetsTheWayBackFromTheAttachmentPage)
{
    card({});
    startSignedIn();
    TAttachmentPages* z = form->Obszar<TAttachmentPages>();
    EXPECT_FALSE(form->Obszar<TCardList>()->SpdbtnGoToFoto->isEnabled());
    // Clicking the first listed card opens it in the editor, which the MemoTemat edit and the
    // BtnGoToFoto click below act on. It also enables the list's photo button.
    form->Obszar<TCardList>()->LstvwToDosItemClick(listedIds().first());
    idle();
    EXPECT_TRUE(form->Obszar<TCardList>()->SpdbtnGoToFoto->isEnabled());

    // The title is typed but not saved before leaving, so LblFotoToolBar is shown to take the
    // editor's current text.
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("Most na Wiśle"));
    form->Obszar<TCardEditor>()->BtnGoToFoto->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiFoto));
    EXPECT_EQ(form->Stan().ZrodloFoto, QLatin1Char('1'));
    EXPECT_FALSE(z->ChkFoto->isChecked());
    EXPECT_EQ(z->ChkFoto->text(), QStringLiteral("Pobierz Plik"));
    EXPECT_EQ(z->PrzyciskZrob[1]->text(), QStringLiteral("Pobierz Plik2"));
    // No camera service here: slot 1 takes a file.
    EXPECT_EQ(z->PrzyciskZrob[0]->text(), QStringLiteral("Pobierz Plik1"));
    EXPECT_EQ(z->LblFotoToolBar->text(), QStringLiteral("Most na Wiśle"));
    z->SpeedButton16->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));

    form->Cta(TStrona::TbiList)->trigger();
    idle();
    form->Obszar<TCardList>()->SpdbtnGoToFoto->click();
    idle();
    EXPECT_EQ(form->Stan().ZrodloFoto, QLatin1Char('0'));
    EXPECT_FALSE(z->ChkFoto->isChecked());  // the list leaves the check box as it was
    z->SpeedButton4->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));

    // The full view goes back by where it was opened from, and nowhere when that is unknown.
    form->Cta(TStrona::TbiFotoMax)->trigger();
    idle();
    z->SpeedButton18->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiFotoMax));
    // Setting ZrodloPodgladu to '1' picks the thumbnail page as the way back, the same choice the
    // back-key table makes for TbiFotoMax.
    form->Stan().ZrodloPodgladu = QLatin1Char('1');
    z->SpeedButton17->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiMiniatury));
}

// The settings page opens with EdtNazTablica masked and read-only and edtID read-only. Button21
// unlocks both, but only with the admin code; "1111" leaves them locked. Back via SpeedButton27
// locks the table name again and clears the unlock field, but leaves edtID editable. Save via
// SpeedButton28 writes the settings and returns to the list.
TEST_F(UiTest, SettingsPageLocksTheAdministratorFieldsAndSavesEverything)
{
    startSignedIn({QStringLiteral("DK7"), QString(), QStringLiteral("S7")});
    TSettingsPage* t = form->Obszar<TSettingsPage>();
    // The roads passed to startSignedIn are shown one per line, and the empty middle entry stays
    // as an empty line.
    EXPECT_EQ(t->MemTech->toPlainText(), QStringLiteral("DK7\n\nS7"));
    form->Obszar<TCardList>()->SpdbtnTech->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiTech));
    EXPECT_EQ(t->EdtNazTablica->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(t->EdtNazTablica->isReadOnly());
    EXPECT_TRUE(t->edtID->isReadOnly());
    EXPECT_FALSE(t->EdtHaslo->echoMode() == QLineEdit::Password);

    t->edtOdblokuj->setText(QStringLiteral("1111"));
    t->Button21->click();
    idle();
    EXPECT_TRUE(t->EdtNazTablica->isReadOnly());
    // The admin code is wrapped in spaces, so the unlock must compare the trimmed text.
    t->edtOdblokuj->setText(QStringLiteral("  %1 ").arg(QLatin1String(kAdminCode)));
    t->Button21->click();
    idle();
    EXPECT_EQ(t->EdtNazTablica->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(t->EdtNazTablica->isReadOnly());
    EXPECT_FALSE(t->edtID->isReadOnly());

    // Back: the table name is locked again, the ID stays editable until the next entry.
    t->SpeedButton27->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(t->EdtNazTablica->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(t->EdtNazTablica->isReadOnly());
    EXPECT_TRUE(t->edtOdblokuj->text().isEmpty());
    EXPECT_FALSE(t->edtID->isReadOnly());

    form->Cta(TStrona::TbiTech)->trigger();
    idle();
    t->edtEmail->setText(QStringLiteral("szef@example.org"));
    t->MemTech->setPlainText(QStringLiteral("DK7\nS8"));
    t->SpeedButton28->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    // Reads the settings back with WczytajUstawienia and compares them field by field; a
    // successful save must show no dialog at all.
    const TUstawienia saved = WczytajUstawienia();
    EXPECT_EQ(saved.Email, QStringLiteral("szef@example.org"));
    EXPECT_EQ(saved.Drogi, (QStringList{QStringLiteral("DK7"), QStringLiteral("S8")}));
    EXPECT_EQ(saved.IdUzytkownika, QStringLiteral("7"));
    EXPECT_EQ(saved.Tablica, table);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// When the save fails, exactly one Error dialog carrying the refusal text is shown. The page stays
// on TbiTech, so the edits on screen are kept.
TEST_F(UiTest, ASettingsSaveThatFailsIsReportedAndStaysOnThePage)
{
    startSignedIn();
    form->Cta(TStrona::TbiTech)->trigger();
    idle();
    // Makes the fixture's store refuse writes, which drives the error path of SpeedButton28.
    platform.store.FRefuseWrites = true;
    form->Obszar<TSettingsPage>()->SpeedButton28->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Error);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("Odmowa zapisu")));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiTech));
}
