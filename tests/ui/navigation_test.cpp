// Pages, their bars and titles, the navigation controls and the back key.
#include "ui_fixture.h"

#include "AttachmentPages.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

TEST_F(UiTest, FifteenPagesInOrderWithTheirTitlesAndBars)
{
    startSignedIn();
    struct TCase {
        TPage* page;
        const char* name;
        QString title;
        bool bottomBar;
    };
    const QList<TCase> pages{
        {form->TbiList, "TbiList", QStringLiteral("Azure-ZRM"), true},
        {form->TbiEdit, "TbiEdit", QStringLiteral("Karta Danych Nr 1"), true},
        {form->TbiMemo, "TbiMemo", QStringLiteral("Karta danych Nr 2"), true},
        {form->TbiFoto, "TbiFoto", QStringLiteral("Wykaz Foto"), true},
        {form->TbiFotoMax, "TbiFotoMax", QString(), true},
        {form->TbiGPS, "TbiGPS", QString(), false},
        {form->TbiFiltr, "TbiFiltr", QStringLiteral("Ustawianie Filtra"), true},
        {form->TbiTech, "TbiTech", QStringLiteral("Dane Techniczne"), true},
        {form->TbiZRM, "TbiZRM", QStringLiteral("Słownik ZRM"), true},
        {form->TbiZRMEdit, "TbiZRMEdit", QStringLiteral("Edycja Słownika"), true},
        {form->TbiZRMFiltr, "TbiZRMFiltr", QStringLiteral("Ustawienie Filtra Słownika"), true},
        {form->TbiUpra, "TbiUpra", QStringLiteral("Uprawnienia"), true},
        {form->TbiUpraEdit, "TbiUpraEdit", QStringLiteral("Edycja Uprawnień"), true},
        {form->TbiGPSZRM, "TbiGPSZRM", QString(), false},
        {form->TbiMiniatury, "TbiMiniatury", QStringLiteral("Miniatury"), true},
    };
    ASSERT_EQ(form->TbctrlMain->count(), 15);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Azure-ZRM"));
    EXPECT_EQ(form->size(), QSize(372, 660));
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].name);
        EXPECT_EQ(form->TbctrlMain->widget(i), pages[i].page);
        EXPECT_EQ(pages[i].page->objectName(), QLatin1String(pages[i].name));
        EXPECT_EQ(pages[i].page->Tytul->text(), pages[i].title);
        EXPECT_EQ(pages[i].page->GornyPasek->height(), 48);
        EXPECT_EQ(pages[i].page->DolnyPasek != nullptr, pages[i].bottomBar);
    }
}

TEST_F(UiTest, ChangePageActionsMakeThePageCurrentBeforeTheyReturn)
{
    startSignedIn();
    const QList<QPair<QAction*, QWidget*>> actions{
        {form->CtaEdit, form->TbiEdit},   {form->CtaMemo, form->TbiMemo},       {form->CtaFoto, form->TbiFoto},
        {form->CtaFotoMax, form->TbiFotoMax}, {form->CtaGPS, form->TbiGPS},    {form->CtaFiltr, form->TbiFiltr},
        {form->CtaTech, form->TbiTech},   {form->CtaZRM, form->TbiZRM},         {form->CtaZRMEdit, form->TbiZRMEdit},
        {form->CtaZRMFiltr, form->TbiZRMFiltr}, {form->CtaUpra, form->TbiUpra}, {form->CtaUpraEdit, form->TbiUpraEdit},
        {form->CtaGPSZRM, form->TbiGPSZRM}, {form->CtaMiniatury, form->TbiMiniatury}, {form->CtaList, form->TbiList},
    };
    for (const auto& [action, page] : actions) {
        action->trigger();
        EXPECT_EQ(form->ActivePage(), page) << action->objectName().toStdString();
    }
}

TEST_F(UiTest, BackKeyMovesOneStepByTheTable)
{
    startSignedIn();
    TStanEkranu& s = form->Stan;
    struct TCase {
        QAction* from;
        std::function<void()> state;
        QWidget* to;  // nullptr: stays
        bool consumed;
    };
    auto none = [] {};
    const QList<TCase> cases{
        {form->CtaMemo, none, form->TbiEdit, true},
        {form->CtaEdit, none, form->TbiList, true},
        {form->CtaFoto, [&] { s.ZrodloFoto = QLatin1Char('0'); }, form->TbiList, true},
        {form->CtaFoto, [&] { s.ZrodloFoto = QLatin1Char('1'); }, form->TbiEdit, true},
        {form->CtaFoto, [&] { s.ZrodloFoto = QLatin1Char('x'); }, nullptr, true},
        {form->CtaFotoMax, [&] { s.ZrodloPodgladu = QLatin1Char('0'); }, form->TbiFoto, true},
        {form->CtaFotoMax, [&] { s.ZrodloPodgladu = QLatin1Char('1'); }, form->TbiMiniatury, true},
        {form->CtaFotoMax, [&] { s.ZrodloPodgladu = QChar(); }, nullptr, true},
        {form->CtaGPS, none, form->TbiEdit, true},
        {form->CtaFiltr, none, form->TbiList, true},
        {form->CtaTech, none, form->TbiList, true},
        {form->CtaZRM, [&] { s.TrybSlownika = QLatin1Char('1'); }, form->TbiTech, true},
        {form->CtaZRM, [&] { s.TrybSlownika = QLatin1Char('2'); }, form->TbiEdit, true},
        {form->CtaZRM, [&] { s.TrybSlownika = QLatin1Char('3'); }, nullptr, false},
        {form->CtaZRMEdit, none, form->TbiZRM, true},
        {form->CtaZRMFiltr, none, form->TbiZRM, true},
        {form->CtaUpra, none, form->TbiTech, true},
        {form->CtaUpraEdit, none, form->TbiUpra, true},
        {form->CtaGPSZRM, none, form->TbiZRMEdit, true},
        {form->CtaMiniatury, none, form->TbiEdit, true},
        {form->CtaList, none, nullptr, false},
    };
    for (const TCase& c : cases) {
        c.from->trigger();
        c.state();
        QWidget* before = form->ActivePage();
        SCOPED_TRACE(before->objectName().toStdString());
        EXPECT_EQ(form->FormKeyUp(Qt::Key_Back, Qt::NoModifier), c.consumed);
        EXPECT_EQ(form->ActivePage(), c.to ? c.to : before);
    }
    // Any other key passes through untouched.
    form->CtaMemo->trigger();
    EXPECT_FALSE(form->FormKeyUp(Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_FALSE(form->FormKeyUp(Qt::Key_Left, Qt::NoModifier));
    EXPECT_EQ(form->ActivePage(), form->TbiMemo);
}

TEST_F(UiTest, EscapeAndAltLeftAreTheBackKeyEvenFromAFocusedField)
{
    startSignedIn();
    form->CtaMemo->trigger();
    form->activateWindow();
    form->Edytor->Memo1->setFocus();
    QTest::keyClick(form->Edytor->Memo1, Qt::Key_Escape);
    EXPECT_EQ(form->ActivePage(), form->TbiEdit);  // one step only
    QTest::keyClick(form->Edytor->EdtMiejsc, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(form->ActivePage(), form->TbiList);
    // On the list the key is not consumed: it travels on to the window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form->Lista->LstvwToDos, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(form->ActivePage(), form->TbiList);
}

TEST_F(UiTest, HeldBackKeyTakesOneStepPerPress)
{
    startSignedIn();
    form->CtaMemo->trigger();
    form->activateWindow();
    form->Edytor->Memo1->setFocus();
    // The press, then the repeats the system sends while the key is held down.
    QTest::keyPress(form->Edytor->Memo1, Qt::Key_Escape);
    EXPECT_EQ(form->ActivePage(), form->TbiEdit);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(form->Edytor->Memo1, &repeat);
    }
    QTest::keyRelease(form->Edytor->Memo1, Qt::Key_Escape);
    EXPECT_EQ(form->ActivePage(), form->TbiEdit);
    // The next press is the next step.
    QTest::keyClick(form->Edytor->EdtMiejsc, Qt::Key_Escape);
    EXPECT_EQ(form->ActivePage(), form->TbiList);
}

TEST_F(UiTest, GoToFotoSetsTheWayBackFromTheAttachmentPage)
{
    card({});
    startSignedIn();
    TAttachmentPages* z = form->Zalaczniki;
    EXPECT_FALSE(form->Lista->SpdbtnGoToFoto->isEnabled());
    form->Lista->LstvwToDosItemClick(listedIds().first());
    EXPECT_TRUE(form->Lista->SpdbtnGoToFoto->isEnabled());

    form->Edytor->MemoTemat->setPlainText(QStringLiteral("Most na Wiśle"));
    form->Edytor->BtnGoToFoto->click();
    EXPECT_EQ(form->ActivePage(), form->TbiFoto);
    EXPECT_EQ(form->Stan.ZrodloFoto, QLatin1Char('1'));
    EXPECT_FALSE(z->ChkFoto->isChecked());
    EXPECT_EQ(z->ChkFoto->text(), QStringLiteral("Pobierz Plik"));
    EXPECT_EQ(z->PrzyciskZrob[1]->text(), QStringLiteral("Pobierz Plik2"));
    EXPECT_EQ(z->PrzyciskZrob[0]->text(), QStringLiteral("Zrób Foto 1"));
    EXPECT_EQ(z->LblFotoToolBar->text(), QStringLiteral("Most na Wiśle"));
    z->SpeedButton16->click();
    EXPECT_EQ(form->ActivePage(), form->TbiEdit);

    form->CtaList->trigger();
    form->Lista->SpdbtnGoToFoto->click();
    EXPECT_EQ(form->Stan.ZrodloFoto, QLatin1Char('0'));
    EXPECT_FALSE(z->ChkFoto->isChecked());  // the list leaves the check box as it was
    z->SpeedButton4->click();
    EXPECT_EQ(form->ActivePage(), form->TbiList);

    // The full view goes back by where it was opened from, and nowhere when that is unknown.
    form->CtaFotoMax->trigger();
    z->SpeedButton18->click();
    EXPECT_EQ(form->ActivePage(), form->TbiFotoMax);
    form->Stan.ZrodloPodgladu = QLatin1Char('1');
    z->SpeedButton17->click();
    EXPECT_EQ(form->ActivePage(), form->TbiMiniatury);
}

TEST_F(UiTest, SettingsPageLocksTheAdministratorFieldsAndSavesEverything)
{
    startSignedIn({QStringLiteral("DK7"), QString(), QStringLiteral("S7")});
    TSettingsPage* t = form->Tech;
    EXPECT_EQ(t->MemTech->toPlainText(), QStringLiteral("DK7\n\nS7"));
    form->Lista->SpdbtnTech->click();
    EXPECT_EQ(form->ActivePage(), form->TbiTech);
    EXPECT_EQ(t->EdtNazTablica->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(t->EdtNazTablica->isReadOnly());
    EXPECT_TRUE(t->edtID->isReadOnly());
    EXPECT_FALSE(t->EdtHaslo->echoMode() == QLineEdit::Password);

    t->edtOdblokuj->setText(QStringLiteral("1111"));
    t->Button21->click();
    EXPECT_TRUE(t->EdtNazTablica->isReadOnly());
    t->edtOdblokuj->setText(QStringLiteral("  %1 ").arg(QLatin1String(kAdminCode)));
    t->Button21->click();
    EXPECT_EQ(t->EdtNazTablica->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(t->EdtNazTablica->isReadOnly());
    EXPECT_FALSE(t->edtID->isReadOnly());

    // Back: the table name is locked again, the ID stays editable until the next entry.
    t->SpeedButton27->click();
    EXPECT_EQ(form->ActivePage(), form->TbiList);
    EXPECT_EQ(t->EdtNazTablica->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(t->EdtNazTablica->isReadOnly());
    EXPECT_TRUE(t->edtOdblokuj->text().isEmpty());
    EXPECT_FALSE(t->edtID->isReadOnly());

    form->CtaTech->trigger();
    t->edtEmail->setText(QStringLiteral("szef@example.org"));
    t->MemTech->setPlainText(QStringLiteral("DK7\nS8"));
    t->SpeedButton28->click();
    EXPECT_EQ(form->ActivePage(), form->TbiList);
    const TUstawienia saved = WczytajUstawienia();
    EXPECT_EQ(saved.Email, QStringLiteral("szef@example.org"));
    EXPECT_EQ(saved.Drogi, (QStringList{QStringLiteral("DK7"), QStringLiteral("S8")}));
    EXPECT_EQ(saved.IdUzytkownika, QStringLiteral("7"));
    EXPECT_EQ(saved.Tablica, table);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(UiTest, ASettingsSaveThatFailsIsReportedAndStaysOnThePage)
{
    startSignedIn();
    form->CtaTech->trigger();
    platform.store.FRefuseWrites = true;
    form->Tech->SpeedButton28->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Error);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("Odmowa zapisu")));
    EXPECT_EQ(form->ActivePage(), form->TbiTech);
}
