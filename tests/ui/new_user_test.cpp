// The demo as a new user meets it: coordinates on a machine whose number format uses a dot, a
// window that keeps its size, the keyboard, a card deleted by someone else and the filter page.
#include "ui_fixture.h"

#include "AttachmentPages.h"

#include <QFormLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Two cards hold the same coordinates, one written with commas and one with dots. After the
// program's decimal separator is set to '.', both must produce the same degrees-minutes-seconds
// label. Worked example: 0.64521° × 60 = 38.7126′, giving 38′; 0.7126 × 60 = 42.756″, shown as
// 42.76″. 21.5° gives 21°30′0.00″.
TEST_F(UiTest, SeparatorOneReadsCommaAndDotCoordinatesWhateverTheSystemUses)
{
    TToDo c;
    c.Szerok = QStringLiteral("50,64521");
    c.Dlug = QStringLiteral("21,5");
    const int comma = card(c);
    c.Szerok = QStringLiteral("50.64521");
    c.Dlug = QStringLiteral("21.5");
    const int dot = card(c);
    startSignedIn();
    SetProgramDecimalSeparator(QLatin1Char('.'));  // the process-wide format of a C locale
    const QString label = QStringLiteral("GPS: [ 50°38'42.76\"N    21°30'0.00\"E ]");
    for (int id : {comma, dot}) {
        // Cleared first, so leftover text from the previous card cannot make the second check
        // pass.
        form->Obszar<TCardEditor>()->LblGPS->clear();
        form->Obszar<TCardList>()->LstvwToDosItemClick(id);
        idle();
        EXPECT_EQ(form->Obszar<TCardEditor>()->LblGPS->text(), label) << id;
    }
    // value(0) yields a default record when nothing was shown, so the failure message can be built
    // without checking the list's size.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).Text.toStdString();
}

// A 300-character title (5 + 295) must not grow the window past 372×660 on the editor, the
// attachment page or the list. A resize to 300 wide must also be refused. The attachment caption
// keeps the full text in text() but shows an elided WidocznyTekst ending in an ellipsis that fits
// its width.
TEST_F(UiTest, WindowKeepsItsSizeWhateverTheCardTitle)
{
    TToDo c;
    c.Temat = QStringLiteral("Most ") + QString(295, QLatin1Char('x'));
    const int id = card(c);
    startSignedIn();
    const QSize designed(372, 660);
    EXPECT_EQ(form->size(), designed);
    form->Obszar<TCardList>()->LstvwToDosItemClick(id);
    idle();
    // processEvents after idle() lets pending layout and resize events run, so the size is read
    // after any growth the long title could cause.
    QApplication::processEvents();
    EXPECT_EQ(form->size(), designed) << "editor";

    form->Obszar<TCardEditor>()->BtnGoToFoto->click();
    idle();
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiFoto));
    QApplication::processEvents();
    EXPECT_EQ(form->size(), designed) << "attachment page";
    auto* caption = dynamic_cast<TTytulStrony*>(form->Strona(TStrona::TbiFoto)->Tytul);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), c.Temat);
    EXPECT_TRUE(caption->WidocznyTekst().endsWith(QChar(0x2026))) << caption->WidocznyTekst().toStdString();
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->WidocznyTekst()), caption->width());
    // mapTo turns the caption's right edge into form coordinates, which catches a caption that
    // fits its own width but sticks out of the window.
    EXPECT_LE(caption->mapTo(form.get(), QPoint(caption->width(), 0)).x(), designed.width());

    form->Cta(TStrona::TbiList)->trigger();
    idle();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), designed) << "list again";
    form->resize(300, 660);  // dragging it narrower
    EXPECT_EQ(form->size(), designed);
    // Every page fits the designed area, so nothing is squeezed below its minimum.
    for (int i = 0; i < form->Strony()->count(); ++i) {
        const QSize need = form->Strony()->widget(i)->minimumSizeHint();
        EXPECT_TRUE(need.width() <= designed.width() && need.height() <= designed.height())
            << form->Strony()->widget(i)->objectName().toStdString() << " needs " << need.width() << "x"
            << need.height();
    }
}

// Return on the selected row opens card a. Tab leaves the single-line title without adding a tab,
// while Memo1 keeps tabs. The keypad Enter opens card b scrolled back to the top. The settings
// road list also rejects tabs.
TEST_F(UiTest, KeyboardTabLeavesSingleTextsEnterOpensACardAtItsTop)
{
    TToDo c;
    c.Temat = QStringLiteral("Pierwsza");
    const int a = card(c);
    c.Temat = QStringLiteral("Druga");
    const int b = card(c);
    startSignedIn();
    TCardList* l = form->Obszar<TCardList>();

    l->LstvwToDos->setFocus();
    l->ZaznaczWiersz(l->WierszKarty(a));
    QTest::keyClick(l->LstvwToDos, Qt::Key_Return);
    idle();
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Shell().Sesja().Id(), a);
    EXPECT_EQ(form->Obszar<TCardEditor>()->MemoTemat->toPlainText(), QStringLiteral("Pierwsza"));

    // Tab in the title moves on and leaves no tab in the card; the description keeps tabs.
    QPlainTextEdit* title = form->Obszar<TCardEditor>()->MemoTemat;
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Tab);
    idle();
    EXPECT_FALSE(title->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_NE(form->focusWidget(), title);
    form->Obszar<TCardEditor>()->Memo1->setFocus();
    QTest::keyClick(form->Obszar<TCardEditor>()->Memo1, Qt::Key_Tab);
    idle();
    EXPECT_TRUE(form->Obszar<TCardEditor>()->Memo1->toPlainText().contains(QLatin1Char('\t')));
    // Cleared so the tab typed for this check is not left in the card.
    form->Obszar<TCardEditor>()->Memo1->clear();

    // The next card opens at its top, not where the first was left.
    QScrollBar* bar = form->Obszar<TCardEditor>()->Przewijanie->verticalScrollBar();
    // Without a scrollable range, the reset to the top on the next card could not be observed, so
    // the test stops here.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    form->Cta(TStrona::TbiList)->trigger();
    idle();
    l->LstvwToDos->setFocus();
    l->ZaznaczWiersz(l->WierszKarty(b));
    // Key_Enter is the keypad key, unlike Key_Return above; both must open the selected card.
    QTest::keyClick(l->LstvwToDos, Qt::Key_Enter);
    idle();
    EXPECT_EQ(form->Shell().Sesja().Id(), b);
    EXPECT_EQ(bar->value(), 0);

    // The road list of the settings page.
    form->Cta(TStrona::TbiTech)->trigger();
    idle();
    QPlainTextEdit* roads = form->Obszar<TSettingsPage>()->MemTech;
    roads->setFocus();
    QTest::keyClick(roads, Qt::Key_Tab);
    idle();
    EXPECT_FALSE(roads->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Card a is deleted through dm, not through the form. Opening it then shows one dialog naming its
// number, refreshes the list down to b and stays on the list. Card b is deleted after it is
// opened. Saving it reports the loss without the re-create wording, stores nothing, keeps the
// editor and the typed edits, and ActSave2 stores nothing either.
TEST_F(UiTest, CardDeletedBySomeoneElseIsReportedAndNeverRecreated)
{
    const int a = card({});
    const int b = card({});
    startSignedIn();
    ASSERT_TRUE(dm->ToDoDelete(a));

    // Opening it: said so, the list refreshed, the editor not opened.
    form->Obszar<TCardList>()->LstvwToDosItemClick(a);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.startsWith(QStringLiteral("Karty nr %1 nie ma już w chmurze Azure").arg(a)))
        << dialogs.shown[0].Text.toStdString();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(listedIds(), QList<int>{b});

    // Saving it after someone deleted it: said so, not re-created, the edits stay.
    dialogs.clear();
    form->Obszar<TCardList>()->LstvwToDosItemClick(b);
    idle();
    ASSERT_TRUE(dm->ToDoDelete(b));
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("moje zmiany"));
    form->Obszar<TCardEditor>()->ActSave();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("nie ma już w chmurze Azure")));
    EXPECT_FALSE(dialogs.shown[0].Text.contains(QStringLiteral("ponownie")));
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Obszar<TCardEditor>()->MemoTemat->toPlainText(), QStringLiteral("moje zmiany"));
    form->Obszar<TCardEditor>()->ActSave2();
    idle();
    EXPECT_TRUE(storedIds().isEmpty());
}

// For each filter field the test finds the QFormLayout that is item 0 of the parent's layout and
// takes that field's label. It measures where the label's text ends: the label's x, plus its
// contents margin, plus the text advance. The field must start at least 6 pixels further right.
// Measuring the text, not the label box, keeps a wide label from hiding a tight gap.
TEST_F(UiTest, FilterLabelsKeepTheirDistanceFromTheFields)
{
    startSignedIn();
    form->Cta(TStrona::TbiFiltr)->trigger();
    idle();
    QApplication::processEvents();
    TCardList* l = form->Obszar<TCardList>();
    for (QLineEdit* e : {l->EdtFiltrDroga, l->EdtFiltrKm, l->EdtFiltrRodzaj, l->EdtFiltrJni, l->EdtFiltrInicjaly,
                         l->EdtFiltrMiejsc}) {
        auto* layout = qobject_cast<QFormLayout*>(e->parentWidget()->layout()->itemAt(0)->layout());
        ASSERT_NE(layout, nullptr);
        auto* label = qobject_cast<QLabel*>(layout->labelForField(e));
        ASSERT_NE(label, nullptr);
        const int textRight = label->x() + label->contentsRect().left() +
                              label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(e->x() - textRight, 6) << label->text().toStdString();
    }
}
