// The demo as a new user meets it: coordinates on a machine whose number format uses a dot, a
// window that keeps its size, the keyboard, a card deleted by someone else and the filter page.
#include "ui_fixture.h"

#include "AttachmentPages.h"

#include <QFormLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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
        form->Edytor->LblGPS->clear();
        form->Lista->LstvwToDosItemClick(id);
        EXPECT_EQ(form->Edytor->LblGPS->text(), label) << id;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).Text.toStdString();
}

TEST_F(UiTest, WindowKeepsItsSizeWhateverTheCardTitle)
{
    TToDo c;
    c.Temat = QStringLiteral("Most ") + QString(295, QLatin1Char('x'));
    const int id = card(c);
    startSignedIn();
    const QSize designed(372, 660);
    EXPECT_EQ(form->size(), designed);
    form->Lista->LstvwToDosItemClick(id);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), designed) << "editor";

    form->Edytor->BtnGoToFoto->click();
    ASSERT_EQ(form->ActivePage(), form->TbiFoto);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), designed) << "attachment page";
    auto* caption = dynamic_cast<TTytulStrony*>(form->TbiFoto->Tytul);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), c.Temat);
    EXPECT_TRUE(caption->WidocznyTekst().endsWith(QChar(0x2026))) << caption->WidocznyTekst().toStdString();
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->WidocznyTekst()), caption->width());
    EXPECT_LE(caption->mapTo(form.get(), QPoint(caption->width(), 0)).x(), designed.width());

    form->CtaList->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), designed) << "list again";
    form->resize(300, 660);  // dragging it narrower
    EXPECT_EQ(form->size(), designed);
    // Every page fits the designed area, so nothing is squeezed below its minimum.
    for (int i = 0; i < form->TbctrlMain->count(); ++i) {
        const QSize need = form->TbctrlMain->widget(i)->minimumSizeHint();
        EXPECT_TRUE(need.width() <= designed.width() && need.height() <= designed.height())
            << form->TbctrlMain->widget(i)->objectName().toStdString() << " needs " << need.width() << "x"
            << need.height();
    }
}

TEST_F(UiTest, KeyboardTabLeavesSingleTextsEnterOpensACardAtItsTop)
{
    TToDo c;
    c.Temat = QStringLiteral("Pierwsza");
    const int a = card(c);
    c.Temat = QStringLiteral("Druga");
    const int b = card(c);
    startSignedIn();
    TCardList* l = form->Lista;

    l->LstvwToDos->setFocus();
    l->ZaznaczWiersz(l->WierszKarty(a));
    QTest::keyClick(l->LstvwToDos, Qt::Key_Return);
    ASSERT_EQ(form->ActivePage(), form->TbiEdit);
    EXPECT_EQ(form->Stan.FCurrentId, a);
    EXPECT_EQ(form->Edytor->MemoTemat->toPlainText(), QStringLiteral("Pierwsza"));

    // Tab in the title moves on and leaves no tab in the card; the description keeps tabs.
    QPlainTextEdit* title = form->Edytor->MemoTemat;
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Tab);
    EXPECT_FALSE(title->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_NE(form->focusWidget(), title);
    form->Edytor->Memo1->setFocus();
    QTest::keyClick(form->Edytor->Memo1, Qt::Key_Tab);
    EXPECT_TRUE(form->Edytor->Memo1->toPlainText().contains(QLatin1Char('\t')));
    form->Edytor->Memo1->clear();

    // The next card opens at its top, not where the first was left.
    QScrollBar* bar = form->Edytor->Przewijanie->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    form->CtaList->trigger();
    l->LstvwToDos->setFocus();
    l->ZaznaczWiersz(l->WierszKarty(b));
    QTest::keyClick(l->LstvwToDos, Qt::Key_Enter);
    EXPECT_EQ(form->Stan.FCurrentId, b);
    EXPECT_EQ(bar->value(), 0);

    // The road list of the settings page.
    form->CtaTech->trigger();
    QPlainTextEdit* roads = form->Tech->MemTech;
    roads->setFocus();
    QTest::keyClick(roads, Qt::Key_Tab);
    EXPECT_FALSE(roads->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(UiTest, CardDeletedBySomeoneElseIsReportedAndNeverRecreated)
{
    const int a = card({});
    const int b = card({});
    startSignedIn();
    ASSERT_TRUE(dm->ToDoDelete(a));

    // Opening it: said so, the list refreshed, the editor not opened.
    form->Lista->LstvwToDosItemClick(a);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.startsWith(QStringLiteral("Karty nr %1 nie ma już w chmurze Azure").arg(a)))
        << dialogs.shown[0].Text.toStdString();
    EXPECT_EQ(form->ActivePage(), form->TbiList);
    EXPECT_EQ(listedIds(), QList<int>{b});

    // Saving it after someone deleted it: said so, not re-created, the edits stay.
    dialogs.clear();
    form->Lista->LstvwToDosItemClick(b);
    ASSERT_TRUE(dm->ToDoDelete(b));
    form->Edytor->MemoTemat->setPlainText(QStringLiteral("moje zmiany"));
    form->Edytor->ActSave();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("nie ma już w chmurze Azure")));
    EXPECT_FALSE(dialogs.shown[0].Text.contains(QStringLiteral("ponownie")));
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_EQ(form->ActivePage(), form->TbiEdit);
    EXPECT_EQ(form->Edytor->MemoTemat->toPlainText(), QStringLiteral("moje zmiany"));
    form->Edytor->ActSave2();
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_F(UiTest, FilterLabelsKeepTheirDistanceFromTheFields)
{
    startSignedIn();
    form->CtaFiltr->trigger();
    QApplication::processEvents();
    TCardList* l = form->Lista;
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
