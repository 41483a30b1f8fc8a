// The dictionary pages: filter, the two ways in and out, opening, saving, deleting and the pick
// into the card.
#include "dictionary_fixture.h"

#include <QTest>

namespace {
// The confirmation every dictionary delete path must show, compared whole.
const QString kPytanie = QStringLiteral("Czy napewno chcesz usunąć wybraną pozycję ze Słownika ZRM ?");
}

class DictTest : public DictUiTest {
protected:
    // Five bridges that tell the filter rules apart.
    void SetUp() override
    {
        DictUiTest::SetUp();
        // Traced: a and d share JNI "ABC", while b has "abc". c alone is a "kładka", and its km "
        // 12,5" starts with a space. b's km uses a dot. d and e differ only in the case of "Łódź".
        a = zrm(QStringLiteral("ABC"), QStringLiteral("DK7"), QStringLiteral("12,5"), QStringLiteral("Nowa Wola"));
        b = zrm(QStringLiteral("abc"), QStringLiteral("DK74"), QStringLiteral("12.5"), QStringLiteral("Wolanów"));
        c = zrm(QStringLiteral("X1"), QStringLiteral("dk7"), QStringLiteral(" 12,5"), QStringLiteral("Kąty"),
                QStringLiteral("kładka"));
        d = zrm(QStringLiteral("ABC"), QStringLiteral("S7"), QStringLiteral("3"), QStringLiteral("Łódź"));
        e = zrm(QStringLiteral("Y"), QStringLiteral("DW1"), QStringLiteral("12,5"), QStringLiteral("łódź"));
    }
    void openFromSettings()
    {
        startAs(QStringLiteral("U"));
        // Start-up dialogs are cleared, so each test counts only its own.
        dialogs.clear();
        form->Obszar<TSettingsPage>()->Button20->click();
        idle();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    }
    // The card editor with a new card whose JNI is `jni`, then its "Słownik".
    void openFromCard(const QString& jni)
    {
        startAs(QStringLiteral("U"));
        dialogs.clear();
        // A new card gives the editor something to fill. Its JNI field is set, then Button1 opens
        // the dictionary from the card.
        form->Obszar<TCardEditor>()->ActAdd();
        idle();
        form->Obszar<TCardEditor>()->EdtCategory->setText(jni);
        form->Obszar<TCardEditor>()->Button1->click();
        idle();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    }
    void clickRow(int row)
    {
        QListView* v = form->Obszar<TDictionaryPages>()->LstvwZRMs;
        // Scrolls first, since a row outside the viewport has no point to click.
        v->scrollTo(v->model()->index(row, 0));
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        idle();
    }

    // Ids of the five entries, set in SetUp.
    int a = 0, b = 0, c = 0, d = 0, e = 0;
};

TEST_F(DictTest, FilterRowsFoldOnlyWhatTheyShould)
{
    openFromSettings();
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, c, d, e}));
    struct TCase {
        QLineEdit* field;
        QString text;
        QList<int> shown;
    };
    // Traced: road matches the whole field, ignoring case, so "dk7" takes DK7 and dk7 but not
    // DK74. Place and kind match part of the field and fold Polish capitals, so "KŁAD" finds
    // "kładka". Km is compared as typed, so "12,5", "12.5" and " 12,5" each find only their own
    // entries. JNI "abc" takes both cases. Text of spaces or a no-break space counts as empty and
    // shows all.
    const QList<TCase> cases{
        {s->edtSlownikFiltrDroga, QStringLiteral("dk7"), {a, c}},
        {s->edtSlownikFiltrMiejsc, QStringLiteral("wola"), {a, b}},
        // Polish capitals fold with their small letters.
        {s->edtSlownikFiltrMiejsc, QStringLiteral("ł"), {d, e}},
        {s->edtSlownikFiltrMiejsc, QStringLiteral("ŁÓDŹ"), {d, e}},
        {s->edtSlownikFiltrKm, QStringLiteral("12,5"), {a, e}},
        {s->edtSlownikFiltrKm, QStringLiteral("12.5"), {b}},
        {s->edtSlownikFiltrKm, QStringLiteral(" 12,5"), {c}},
        {s->edtSlownikFiltrKm, QStringLiteral("   "), {a, b, c, d, e}},
        {s->edtSlownikFiltrKm, QStringLiteral("\u00A0"), {a, b, c, d, e}},  // blank, as in the card list
        {s->edtSlownikFiltrRodzaj, QStringLiteral("KŁAD"), {c}},
        {s->edtSlownikFiltrJni, QStringLiteral("abc"), {a, b, d}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.field->objectName().toStdString() + " = '" + t.text.toStdString() + "'");
        // SpeedButton48 clears the fields and SpeedButton39 applies them, so every case starts
        // from an empty filter.
        s->SpeedButton48->click();
        idle();
        t.field->setText(t.text);
        s->SpeedButton39->click();
        idle();
        EXPECT_EQ(listedZrm(), t.shown);
        EXPECT_EQ(form->Stan().LiczbaZRM, t.shown.size());
    }
    // Going back from the filter page applies nothing; clearing it does not refill either.
    s->SpeedButton48->click();
    idle();
    // Two fields are set but not applied.
    s->edtSlownikFiltrDroga->setText(QStringLiteral("dk7"));
    s->edtSlownikFiltrMiejsc->setText(QStringLiteral("wola"));
    form->Cta(TStrona::TbiZRMFiltr)->trigger();
    idle();
    s->SpdbtnZRMFiltrWstecz->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    // Leaving the filter page with Wstecz keeps the list from the last applied case, JNI "abc": a,
    // b and d.
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, d}));
    s->SpeedButton39->click();
    idle();
    // Once applied, the two fields combine: only a has road DK7 and a place containing "wola".
    EXPECT_EQ(listedZrm(), QList<int>{a});
    s->SpeedButton48->click();
    idle();
    // Clearing leaves the list as it was until the next apply.
    EXPECT_EQ(listedZrm(), QList<int>{a});
    s->SpeedButton39->click();
    idle();
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, c, d, e}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DictTest, FromSettingsUpkeepAndBackToSettings)
{
    openFromSettings();
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    EXPECT_EQ(form->Stan().TrybSlownika, QLatin1Char('1'));
    // In mode '1' the OK button is hidden.
    EXPECT_TRUE(s->SpdbtnOK->isHidden());
    // Row 1 is b. Opening it sets FCurrentIdZRM and fills the edit page, whose local road shows
    // the "L" + JNI made by zrm.
    clickRow(1);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRMEdit));
    EXPECT_EQ(form->Stan().FCurrentIdZRM, b);
    EXPECT_EQ(s->edtMiejscZRM->text(), QStringLiteral("Wolanów"));
    EXPECT_EQ(s->edtDrogaLokZRM->text(), QStringLiteral("Labc"));
    // In this mode SpeedButton45 is hidden and SpeedButton49 shown; the pick test finds the
    // reverse.
    EXPECT_TRUE(s->SpeedButton45->isHidden());
    EXPECT_FALSE(s->SpeedButton49->isHidden());
    s->SpdbtnZRMEditWstecz->click();
    idle();
    // Two steps back: from the edit page to the list, then from the list to the settings.
    s->SpdbtnZRMWstecz2->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiTech));
}

TEST_F(DictTest, PickByCardJniListsExactMatchesAndEndShowsTheLastOne)
{
    // Twelve more entries with JNI "ABC" and an empty km, giving more rows than the view can show.
    for (int i = 0; i < 12; ++i)
        zrm(QStringLiteral("ABC"), QStringLiteral("DK%1").arg(i), QString(), QStringLiteral("Las"));
    openFromCard(QStringLiteral("ABC"));
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    EXPECT_EQ(form->Stan().TrybSlownika, QLatin1Char('2'));
    EXPECT_TRUE(s->SpdbtnOK->isHidden());
    const QList<int> shown = listedZrm();
    // Traced: a, d and the twelve new entries carry "ABC", 14 rows in all. b's "abc" is left out,
    // so the pick compares JNI exactly and with case, unlike the filter's "abc" case.
    ASSERT_EQ(shown.size(), 14);
    EXPECT_EQ(shown.mid(0, 2), (QList<int>{a, d}));  // "abc" is not the card's JNI
    EXPECT_EQ(form->Stan().LiczbaZRM, 14);

    QListView* v = s->LstvwZRMs;
    EXPECT_TRUE(v->viewport()->rect().intersects(v->visualRect(v->model()->index(0, 0))));
    // spdbtnEndZRM brings row 13 into view, scrolls row 0 out, and gives the list the focus.
    s->spdbtnEndZRM->click();
    idle();
    EXPECT_TRUE(v->viewport()->rect().intersects(v->visualRect(v->model()->index(13, 0))));
    EXPECT_FALSE(v->viewport()->rect().intersects(v->visualRect(v->model()->index(0, 0))));
    EXPECT_EQ(form->focusWidget(), v);
    s->spdbtnStartZRM->click();
    idle();
    EXPECT_TRUE(v->viewport()->rect().intersects(v->visualRect(v->model()->index(0, 0))));

    // With a JNI on the card "Ok" changes nothing even when called.
    clickRow(0);
    EXPECT_TRUE(s->SpeedButton49->isHidden());
    EXPECT_FALSE(s->SpeedButton45->isHidden());
    form->Cta(TStrona::TbiZRM)->trigger();
    idle();
    // Called directly because the button is hidden. With a JNI on the card it neither leaves the
    // list page nor fills the card.
    s->SpdbtnOKClick();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    // Going back from the list returns to the card editor, whose road is still empty.
    s->SpdbtnZRMWstecz->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Obszar<TCardEditor>()->EdtDroga->text(), QString());
}

TEST_F(DictTest, OkCopiesTheSevenFieldsAsShownIntoTheCardWithoutSavingIt)
{
    // An empty JNI makes the list show every entry and the OK button visible.
    openFromCard(QString());
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    TCardEditor* ed = form->Obszar<TCardEditor>();
    // Subject and latitude are typed on the card before the pick, and both must survive it.
    ed->MemoTemat->setPlainText(QStringLiteral("Przegląd"));
    ed->EdtSzerok->setText(QStringLiteral("50,1"));
    EXPECT_FALSE(s->SpdbtnOK->isHidden());
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, c, d, e}));

    // No row selected yet: nothing happens.
    s->SpdbtnOK->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));

    // Row 3 is d.
    clickRow(3);
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRMEdit));
    // The km typed on the edit page is taken by OK, while the stored entry keeps "3", as the read
    // at the end shows.
    s->edtKmZRM->setText(QStringLiteral("3,5"));  // typed, not saved: taken too
    form->Cta(TStrona::TbiZRM)->trigger();
    idle();
    s->SpdbtnOK->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    // Seven fields are copied, as the entry showed them: JNI, road, km, local road, local km,
    // place and kind.
    EXPECT_EQ(ed->EdtCategory->text(), QStringLiteral("ABC"));
    EXPECT_EQ(ed->EdtDroga->text(), QStringLiteral("S7"));
    EXPECT_EQ(ed->EdtKm->text(), QStringLiteral("3,5"));
    EXPECT_EQ(ed->EdtDrogaLok->text(), QStringLiteral("LABC"));
    EXPECT_EQ(ed->EdtKmLok->text(), QStringLiteral("0+1"));
    EXPECT_EQ(ed->EdtMiejsc->text(), QStringLiteral("Łódź"));
    EXPECT_EQ(ed->EdtRodzaj->text(), QStringLiteral("most"));
    EXPECT_EQ(ed->MemoTemat->toPlainText(), QStringLiteral("Przegląd"));
    EXPECT_EQ(ed->EdtSzerok->text(), QStringLiteral("50,1"));
    // OK writes no card.
    EXPECT_TRUE(storedIds().isEmpty());
    TZRM stored;
    ASSERT_TRUE(dm->ZRMRead(d, stored));
    EXPECT_EQ(stored.Km.toString(), QStringLiteral("3"));
}

TEST_F(DictTest, OkGivesACardWithoutAPlaceTheBridgesCoordinates)
{
    struct Case {
        const char *cardLat, *cardLon, *bridgeLat, *bridgeLon, *lat, *lon;
    };
    // Worked: " 50.87301" and "20,6279 " are trimmed, read with either separator, and written with
    // a comma and six decimals: "50,873010" and "20,627900". The card takes them only when it has
    // no position: both sides empty, both "0", or only one side set. A card with both sides set
    // keeps them, even a value that is no number. A bridge value that is empty, 0, out of range
    // like 95, or not a number leaves the card as it was.
    const Case cases[] = {
        {"", "", " 50.87301", "20,6279 ", "50,873010", "20,627900"},  // new card: the bridge's, as cards keep them
        {"0", "0", "50,87301", "20,6279", "50,873010", "20,627900"},   // saved without a position
        {"50,1", "", "50,87301", "20,6279", "50,873010", "20,627900"},  // half a position is none
        {"50,5", "21,25", "50,87301", "20,6279", "50,5", "21,25"},      // its own are kept
        {"5O,5", "21", "50,87301", "20,6279", "5O,5", "21"},             // and so is a typo
        {"", "", "", "", "", ""},                                       // a bridge without any gives none
        {"0", "0", "0", "0", "0", "0"},
        {"", "", "95", "20", "", ""},                                   // out of range
        {"", "", "pięćdziesiąt", "20", "", ""},
    };
    openFromCard(QString());
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cardLat << "/" << c.cardLon << " " << c.bridgeLat << "/" << c.bridgeLon);
        // Each case starts from a card with no bridge and with the case's own coordinates, both
        // set through the session.
        sesja().UstawMost({});
        sesja().UstawWspolrzedne(QString::fromUtf8(c.cardLat), QString::fromUtf8(c.cardLon));
        form->Cta(TStrona::TbiZRM)->trigger();
        idle();
        // Row 3 is d. Its coordinates are typed on the edit page and never saved, so OK reads them
        // from the fields.
        clickRow(3);
        s->edtSzerGeogrZRM->setText(QString::fromUtf8(c.bridgeLat));
        s->edtDlugGeogrZRM->setText(QString::fromUtf8(c.bridgeLon));
        form->Cta(TStrona::TbiZRM)->trigger();
        idle();
        s->SpdbtnOKClick();
        idle();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
        // d's JNI shows the pick happened even when the position is left unchanged.
        EXPECT_EQ(sesja().Karta().Jni, QStringLiteral("ABC"));
        EXPECT_EQ(sesja().Karta().Szerok, QString::fromUtf8(c.lat));
        EXPECT_EQ(sesja().Karta().Dlug, QString::fromUtf8(c.lon));
        EXPECT_EQ(form->Obszar<TCardEditor>()->EdtSzerok->text(), QString::fromUtf8(c.lat));
    }
    EXPECT_TRUE(storedIds().isEmpty()) << "the card is saved by the editor, not here";
}

TEST_F(DictTest, SavingWhileFilteredShowsEveryEntryWithTheSavedOneSelected)
{
    openFromSettings();
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    // Filtering by place leaves a and b.
    s->edtSlownikFiltrMiejsc->setText(QStringLiteral("wola"));
    s->SpeedButton39->click();
    idle();
    ASSERT_EQ(listedZrm(), (QList<int>{a, b}));
    // Row 1 of the filtered list is b.
    clickRow(1);
    s->edtKmZRM->setText(QStringLiteral("13"));
    s->edtKonstrukcjaZRM->setPlainText(QStringLiteral("płytowa\nżelbetowa"));
    s->SpdbtnSaveZRM->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    // Saving drops the filter and lists every entry, with b still selected, now at row 1 of the
    // full list.
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, c, d, e}));
    EXPECT_EQ(selectedRow(), 1);
    TZRM stored;
    ASSERT_TRUE(dm->ZRMRead(b, stored));
    EXPECT_EQ(stored.Km.toString(), QStringLiteral("13"));
    // The newline typed in the construction field is stored as CRLF; the place was not edited and
    // stays as it was.
    EXPECT_EQ(stored.Konstrukcja.toString(), QStringLiteral("płytowa\r\nżelbetowa"));
    EXPECT_EQ(stored.Miejsc.toString(), QStringLiteral("Wolanów"));

    // A new entry: its texts cut to the field widths, the last row selected.
    s->SpdbtnAddZRM->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRMEdit));
    // FCurrentIdZRM -1 marks a new entry, whose fields start empty.
    EXPECT_EQ(form->Stan().FCurrentIdZRM, -1);
    EXPECT_TRUE(s->edtJniZRM->text().isEmpty());
    EXPECT_TRUE(s->edtKonstrukcjaZRM->toPlainText().isEmpty());
    // Worked: 23 characters are given and 20 are stored, "JNI-ŻÓŁW-0123456789-", so the JNI is cut
    // to a width of 20.
    s->edtJniZRM->setText(QStringLiteral("JNI-ŻÓŁW-0123456789-XYZ"));
    s->SpdbtnSaveZRM->click();
    idle();
    const QList<int> ids = storedZrm();
    ASSERT_EQ(ids.size(), 6);
    ASSERT_TRUE(dm->ZRMRead(ids.last(), stored));
    EXPECT_EQ(stored.Jni.toString(), QStringLiteral("JNI-ŻÓŁW-0123456789-"));
    EXPECT_EQ(listedZrm(), ids);
    // The new entry is last both in storage and in the list, so row 5 is selected; FCurrentIdZRM
    // is -1 again after the save.
    EXPECT_EQ(selectedRow(), 5);
    EXPECT_EQ(form->Stan().FCurrentIdZRM, -1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DictTest, SavingFromACardLeavesThePickListAsItWas)
{
    // In pick mode with JNI "ABC" the list holds a and d; row 1 is d.
    openFromCard(QStringLiteral("ABC"));
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    clickRow(1);
    s->edtMiejscZRM->setText(QStringLiteral("Stary Łódź"));
    s->SpdbtnSaveZRM->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    // Saving in this mode keeps the pick list and its selection instead of listing the whole
    // dictionary.
    EXPECT_EQ(listedZrm(), (QList<int>{a, d}));
    EXPECT_EQ(selectedRow(), 1);
}

TEST_F(DictTest, DeleteGestureOnTheThirdFilteredRowAsksForThatEntry)
{
    openFromSettings();
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    // Filtering by kind "MOST" folds case and leaves out c, the "kładka".
    s->edtSlownikFiltrRodzaj->setText(QStringLiteral("MOST"));
    s->SpeedButton39->click();
    idle();
    ASSERT_EQ(listedZrm(), (QList<int>{a, b, d, e}));

    // No: the row is back at once and nothing is deleted.
    QList<int> duringQuestion;
    // onShow records the shown list while the question is open.
    dialogs.onShow = [&](const TShownDialog&) { duringQuestion = listedZrm(); };
    dialogs.answer(TModalResult::No);
    s->LstvwZRMs->setFocus();
    s->ZaznaczWiersz(2);
    QTest::keyClick(s->LstvwZRMs, Qt::Key_Delete);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, kPytanie);
    EXPECT_EQ(dialogs.shown[0].Default, TMsgDlgBtn::Yes);
    // While the question is open, the gesture has already taken row 2, d, out of the shown list,
    // and FCurrentIdZRM points at d.
    EXPECT_EQ(duringQuestion, (QList<int>{a, b, e}));
    EXPECT_EQ(form->Stan().FCurrentIdZRM, d);
    // No puts the row back at once, and storage is untouched.
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, d, e}));
    EXPECT_EQ(storedZrm(), (QList<int>{a, b, c, d, e}));

    // Yes: that entry goes and the whole dictionary is listed.
    dialogs.onShow = nullptr;
    dialogs.answer(TModalResult::Yes);
    // Yes on the same row deletes d and drops the filter, so c comes back into the list.
    s->UsunWierszGestem(2);
    idle();
    EXPECT_EQ(storedZrm(), (QList<int>{a, b, c, e}));
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, c, e}));

    // From the editor: the question, then the list page.
    clickRow(0);
    dialogs.answer(TModalResult::Yes);
    s->SpdbtnDeleteZRM->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    EXPECT_EQ(storedZrm(), (QList<int>{b, c, e}));
    EXPECT_EQ(dialogs.unscripted(), 0);
}

TEST_F(DictTest, FailedWritesAreReportedAndTheEditorKeepsItsValues)
{
    openFromSettings();
    TDictionaryPages* s = form->Obszar<TDictionaryPages>();
    // From here on, every dictionary create and update fails.
    dane->ZapisZRMZawodzi = true;

    // An update and a create that the dictionary refuses.
    clickRow(0);
    s->edtMiejscZRM->setText(QStringLiteral("Zmieniona"));
    s->SpdbtnSaveZRM->click();
    idle();
    ASSERT_EQ(dialogs.texts(TShownDialog::Message).size(), 1);
    // A failed update gives one message, stays on the edit page and keeps the typed value; stored
    // entry a is unchanged.
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("NIE została zapisana"))) << dialogs.shown[0].Text.toStdString();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRMEdit));
    EXPECT_EQ(s->edtMiejscZRM->text(), QStringLiteral("Zmieniona"));
    TZRM stored;
    ASSERT_TRUE(dm->ZRMRead(a, stored));
    EXPECT_EQ(stored.Miejsc.toString(), QStringLiteral("Nowa Wola"));

    // A new entry is refused as well: a second message, the typed JNI kept, and still five entries
    // stored.
    s->SpdbtnAddZRM->click();
    idle();
    s->edtJniZRM->setText(QStringLiteral("NOWY"));
    s->SpdbtnSaveZRM->click();
    idle();
    EXPECT_EQ(dialogs.texts(TShownDialog::Message).size(), 2);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRMEdit));
    EXPECT_EQ(s->edtJniZRM->text(), QStringLiteral("NOWY"));
    EXPECT_EQ(storedZrm().size(), 5);

    // A delete that the dictionary refuses: said so, and the row stays listed.
    dialogs.clear();
    // Deletes are refused too; the test returns to the list page before the gesture.
    dane->UsuwanieZRMZawodzi = true;
    form->Cta(TStrona::TbiZRM)->trigger();
    idle();
    dialogs.answer(TModalResult::Yes);
    // Row 1 is b. The answer Yes is given to the question, then the failure message follows.
    s->UsunWierszGestem(1);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].Text, kPytanie);
    EXPECT_TRUE(dialogs.shown[1].Text.contains(QStringLiteral("NIE została usunięta"))) << dialogs.shown[1].Text.toStdString();
    EXPECT_EQ(listedZrm(), (QList<int>{a, b, c, d, e}));
    EXPECT_EQ(storedZrm(), (QList<int>{a, b, c, d, e}));
}
