// The card editor: adding within and over the limit, saving, the silent save, deleting, the
// information message and the new-card mail.
#include "ui_fixture.h"

#include <QItemSelectionModel>
#include <QJsonArray>

namespace {
// Builds the exact text expected when a save is refused for the row limit, with the limit spliced
// in as given, so limitMessage("2") puts "2" between the two fixed parts; the test compares with
// ==, so any change of wording or line breaks fails it.
QString limitMessage(const QString& limit)
{
    return QStringLiteral("Sorry Batory, nie dodasz nowego wiersza, bo osiągnąłeś maksymalną liczbę wierszy w bazie "
                          "Azure ustaloną dla Ciebie przez Autora programu ...\r\n\r\nTwój limit wierszy w bazie Azure "
                          "to ") +
           limit + QStringLiteral("\r\n\r\nale nic to, zawsze możemy to zmienić ... ");
}
}  // namespace

// Fixture on top of UiTest with two helpers shared by the tests below: one reads the list
// selection and one starts a new card through the add button.
class EditorTest : public UiTest {
protected:
    // Returns the row only when exactly one index is selected, and -1 for none or several, so a
    // test can tell "nothing selected" apart from row 0.
    int selectedRow() const
    {
        const QModelIndexList s = form->Obszar<TCardList>()->LstvwToDos->selectionModel()->selectedIndexes();
        return s.size() == 1 ? s.first().row() : -1;
    }
    // ASSERT_EQ inside a void helper only returns from the helper, so a test calling it keeps
    // running after a wrong page; the tests then fail on their own checks.
    void typeNewCard()
    {
        form->Obszar<TCardList>()->SpdbtnAdd->click();
        idle();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
        // Only place and road are typed; the refusal tests look for "Zwoleń" afterwards to show
        // the editor kept its input.
        form->Obszar<TCardEditor>()->EdtMiejsc->setText(QStringLiteral("Zwoleń"));
        form->Obszar<TCardEditor>()->EdtDroga->setText(QStringLiteral("S7"));
    }
};

// A stored card is opened and dirtied before going back, so the empty TToDo read after pressing
// add shows that adding resets the fields and drops the session id to -1, while the GPS label
// keeps the text set on the old card.
TEST_F(EditorTest, AddStartsAnEmptyNewCard)
{
    const int id = card({});
    startSignedIn();
    form->Obszar<TCardList>()->LstvwToDosItemClick(id);
    idle();
    form->Obszar<TCardEditor>()->EdtMiejsc->setText(QStringLiteral("x"));
    form->Obszar<TCardEditor>()->EdtKiedy->setText(QStringLiteral("x"));
    form->Obszar<TCardEditor>()->LblGPS->setText(QStringLiteral("GPS: [ poprzednia ]"));
    form->Cta(TStrona::TbiList)->trigger();
    idle();
    form->Obszar<TCardList>()->SpdbtnAdd->click();
    idle();
    EXPECT_EQ(form->Shell().Sesja().Id(), -1);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Obszar<TCardEditor>()->CzytajKarte(), TToDo());
    EXPECT_EQ(form->Obszar<TCardEditor>()->LblGPS->text(), QStringLiteral("GPS: [ poprzednia ]"));  // not touched
}

// With limit "2" and one stored card the save goes through: the new card is the last stored id,
// the session points to it, the list holds both cards and the new one sits in row 1.
TEST_F(EditorTest, AddWithinTheLimitStoresAndSelectsTheNewCard)
{
    card({});
    // The second argument is the row limit, as the limit message in the next test shows.
    startSignedIn({}, QStringLiteral("2"));
    typeNewCard();
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("Przegląd wiosenny"));
    form->Obszar<TCardEditor>()->EdtSzerok->setText(QStringLiteral("51.5"));
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    const QList<int> ids = storedIds();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(form->Shell().Sesja().Id(), ids.last());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(listedIds(), ids);
    EXPECT_EQ(selectedRow(), 1);
    TToDo stored;
    ASSERT_TRUE(dm->ToDoRead(ids.last(), stored));
    EXPECT_EQ(stored.Miejsc, QStringLiteral("Zwoleń"));
    EXPECT_EQ(stored.Temat, QStringLiteral("Przegląd wiosenny"));  // what was typed is kept
    EXPECT_EQ(stored.Szerok, QStringLiteral("51.5"));
    // Longitude was never typed, so the stored "0" comes from creating the card rather than from
    // the editor.
    EXPECT_EQ(stored.Dlug, QStringLiteral("0"));  // left empty: the create's value
    // Nothing in this test types initials, so "JK" comes from the signed-in setup.
    EXPECT_EQ(stored.Inicjal, QStringLiteral("JK"));
}

// Two stored cards with limit "2" leave no room, so the save is refused with one dialog, nothing
// new is stored, the session stays -1, and the list is shown while the editor still holds the
// typed place.
TEST_F(EditorTest, AddOverTheLimitIsRefusedWithTheLimitInTheMessage)
{
    card({});
    card({});
    startSignedIn({}, QStringLiteral("2"));
    typeNewCard();
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, limitMessage(QStringLiteral("2")));
    EXPECT_EQ(storedIds().size(), 2);
    EXPECT_EQ(form->Shell().Sesja().Id(), -1);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));  // the list is refilled and shown all the same
    EXPECT_EQ(form->Obszar<TCardEditor>()->EdtMiejsc->text(), QStringLiteral("Zwoleń"));
}

// The limit is checked against the count of listed cards: the filter leaves 1 of the 3 stored
// cards on the list, and 1 is below 2, so a fourth card is stored even though the store already
// holds more than the limit.
TEST_F(EditorTest, FilteredListCountsForTheLimit)
{
    TToDo most;
    most.Rodzaj = QStringLiteral("MOST");
    card(most);
    card({});
    card({});
    startSignedIn({}, QStringLiteral("2"));
    // Lower-case "most" still matches the card whose kind is "MOST", as the count of 1 asserted
    // below shows.
    form->Obszar<TCardList>()->EdtFiltrRodzaj->setText(QStringLiteral("most"));
    form->Obszar<TCardList>()->SpeedButton1->click();
    idle();
    ASSERT_EQ(form->Stan().LiczbaKart, 1);
    typeNewCard();
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(storedIds().size(), 4);
    EXPECT_EQ(form->Stan().LiczbaKart, 4);  // every save refills with all cards
}

// A limit that is not a number produces one error dialog that quotes the bad text; nothing is
// stored and the editor stays open.
TEST_F(EditorTest, LimitThatIsNoNumberIsReportedAndNothingIsStored)
{
    startSignedIn({}, QStringLiteral("dużo"));
    typeNewCard();
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Error);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("dużo")));
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
}

// Limit "1" with three stored cards still lets the third be updated; saving from the memo page
// returns to the list with the third card in row 2.
TEST_F(EditorTest, SavingAnExistingCardUpdatesItAndSelectsItsRow)
{
    card({});
    card({});
    const int third = card({});
    startSignedIn({}, QStringLiteral("1"));  // the limit never applies to existing cards
    form->Obszar<TCardList>()->LstvwToDosItemClick(third);
    idle();
    // The typed "\n" is stored as "\r\n", as the check on Temat below expects.
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("Nowy tytuł\nw dwóch liniach"));
    form->Cta(TStrona::TbiMemo)->trigger();
    idle();
    form->Obszar<TCardEditor>()->Memo1->setPlainText(QStringLiteral("opis"));
    form->Obszar<TCardEditor>()->SpdbtnMemoSave->click();
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(selectedRow(), 2);
    TToDo stored;
    ASSERT_TRUE(dm->ToDoRead(third, stored));
    EXPECT_EQ(stored.Temat, QStringLiteral("Nowy tytuł\r\nw dwóch liniach"));
    EXPECT_EQ(stored.Memo1, QStringLiteral("opis"));
    EXPECT_EQ(storedIds().size(), 3);
}

// The first ActSave2 creates the card and sets the session id; the second sees that id and updates
// the same card, so the stored ids do not change and the editor page stays active both times.
TEST_F(EditorTest, SilentSaveCreatesOnceThenUpdatesAndStaysOnThePage)
{
    startSignedIn({}, QStringLiteral("0"));  // no limit check here
    typeNewCard();
    form->Obszar<TCardEditor>()->ActSave2();
    idle();
    const QList<int> ids = storedIds();
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(form->Shell().Sesja().Id(), ids.first());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    // EdtFoto is indexed from 0, so index 0 is the field stored as Foto1.
    form->Obszar<TCardEditor>()->EdtFoto[0]->setText(QStringLiteral("1abc.jpg"));
    form->Obszar<TCardEditor>()->ActSave2();
    idle();
    EXPECT_EQ(storedIds(), ids);
    TToDo stored;
    ASSERT_TRUE(dm->ToDoRead(ids.first(), stored));
    EXPECT_EQ(stored.Foto1, QStringLiteral("1abc.jpg"));
    EXPECT_EQ(listedIds(), ids);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Dropping the table after typing makes the create fail at save time; one message is shown, the
// session stays -1 and the editor keeps its input.
TEST_F(EditorTest, ACreateTheServiceRefusesSaysSoAndKeepsTheEditor)
{
    startSignedIn();
    typeNewCard();
    ASSERT_TRUE(admin->DeleteTable(table).ok());
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.startsWith(QStringLiteral("Karta NIE została zapisana")));
    EXPECT_EQ(form->Shell().Sesja().Id(), -1);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Obszar<TCardEditor>()->EdtMiejsc->text(), QStringLiteral("Zwoleń"));
}

TEST_F(EditorTest, AnUpdateTheServiceRefusesSaysSoAndKeepsTheEditor)
{
    const int id = card({});
    startSignedIn();
    form->Obszar<TCardList>()->LstvwToDosItemClick(id);
    idle();
    form->Obszar<TCardEditor>()->EdtMiejsc->setText(QStringLiteral("Zwoleń"));
    // Someone else removed the card in the meantime.
    ASSERT_TRUE(admin->DeleteEntity(table, QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')),
                                    QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')))
                    .ok());
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Message);
    // Saving again could never succeed: the message says the card is gone instead of "try again".
    EXPECT_TRUE(dialogs.shown[0].Text.startsWith(QStringLiteral("Karty nr %1 nie ma już w chmurze Azure").arg(id)));
    // The session keeps the vanished card's id and the page stays on the editor, so the typed text
    // is not lost.
    EXPECT_EQ(form->Shell().Sesja().Id(), id);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Obszar<TCardEditor>()->EdtMiejsc->text(), QStringLiteral("Zwoleń"));
    EXPECT_TRUE(storedIds().isEmpty());
}

// A real attachment name blocks the delete with a plain message. A name of only blanks counts as
// no attachment, so the delete then asks for confirmation: No keeps the card, Yes removes it and
// returns to the list.
TEST_F(EditorTest, DeleteIsRefusedWithAttachmentsAndAsksWhenNamesAreOnlyBlanks)
{
    TToDo c;
    c.Foto4 = QStringLiteral("2xyz.pdf");
    const int id = card(c);
    startSignedIn();
    form->Obszar<TCardList>()->LstvwToDosItemClick(id);
    idle();
    form->Obszar<TCardEditor>()->SpdbtnDelete->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Message);
    EXPECT_EQ(dialogs.shown[0].Text,
              QStringLiteral("Przed wykasowaniem pozycji usuń fotografie do niej przypisane ... ! pa, pa ..."));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));

    dialogs.clear();
    form->Obszar<TCardEditor>()->EdtFoto[3]->setText(QStringLiteral(" "));
    // The reply is set before the click so that the confirmation raised during the click receives
    // it.
    dialogs.answer(TModalResult::No);
    form->Obszar<TCardEditor>()->SpdbtnDelete->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(dialogs.shown[0].Buttons, (QList<TMsgDlgBtn>{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
    EXPECT_EQ(dialogs.shown[0].Default, TMsgDlgBtn::Yes);
    EXPECT_EQ(storedIds(), QList<int>{id});
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));

    dialogs.answer(TModalResult::Yes);
    form->Obszar<TCardEditor>()->SpdbtnDelete->click();
    idle();
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_TRUE(listedIds().isEmpty());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
}

// The session id is -1 for a card never stored, so even a Yes answer removes nothing; the one
// stored card remains and the list page is shown.
TEST_F(EditorTest, DeletingANewCardNeverStoredOnlyGoesBack)
{
    const int id = card({});
    startSignedIn();
    typeNewCard();
    dialogs.answer(TModalResult::Yes);
    form->Obszar<TCardEditor>()->SpdbtnDelete->click();
    idle();
    EXPECT_EQ(storedIds(), QList<int>{id});
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
}

// The information text must end with the version block and contain exactly four "\r\n" pairs.
TEST_F(EditorTest, InformationShowsTheVersion)
{
    startSignedIn();
    form->Obszar<TCardList>()->SpdbtnInfo->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.endsWith(QStringLiteral("\r\n\r\nwersja programu:\r\nv.1.87")));
    EXPECT_EQ(dialogs.shown[0].Text.count(QStringLiteral("\r\n")), 4);  // two credit lines, a blank, the version
}

TEST_F(EditorTest, NewCardIsMailedWithTheUsersEntryButSavesOfExistingCardsAreNot)
{
    TestSupport::TSmtpCatcher smtp;
    ASSERT_GT(smtp.port(), 0);
    // The catcher's port is set before sign-in so the form sends to the local catcher.
    config.SmtpPort = smtp.port();
    // The fourth argument is the notification address; the mail's "to" must carry it.
    startSignedIn({}, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("szef@example.org"));
    typeNewCard();
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    // value(0) yields a default dialog when none was shown, so the failure message stays valid
    // instead of indexing out of range.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).Text.toStdString();
    const auto mails = smtp.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].envelope.value(QStringLiteral("to")).toArray().at(0).toString(), QStringLiteral("szef@example.org"));
    EXPECT_EQ(mails[0].envelope.value(QStringLiteral("from")).toString(), QStringLiteral("zrm@localhost"));
    EXPECT_EQ(mails[0].envelope.value(QStringLiteral("user")).toString(), QStringLiteral("zrm@localhost"));
    EXPECT_TRUE(mails[0].raw.contains("\r\nSubject: Nowy wpis do bazy Azure: [7] [Jan Kowalski]\r\n"));
    // The date goes through LocaleFormats so the expected body matches the short date format of
    // the machine running the test.
    const QByteArray body = "\r\n\r\nUzytkownik [7] [Jan Kowalski]  [" +
                            LocaleFormats().shortDate(QDate(2025, 3, 5)).toUtf8() +
                            " 07:08:09] dodal nowy wpis do bazy Azure\r\n";
    EXPECT_TRUE(mails[0].raw.contains(body)) << mails[0].raw.toStdString();

    // Updating the card sends nothing; nor does a new card when the address is only blanks.
    form->Obszar<TCardList>()->LstvwToDosItemClick(form->Shell().Sesja().Id());
    idle();
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    // With an address of only blanks the second new card is still stored, but the mail count stays
    // at 1.
    form->Obszar<TSettingsPage>()->edtEmail->setText(QStringLiteral("   "));
    typeNewCard();
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    EXPECT_EQ(storedIds().size(), 2);
    EXPECT_EQ(smtp.mails().size(), 1);
}

// No catcher is set up here, so sending fails; the card stays stored, one message says the mail
// was not sent, and the list shows the card selected in row 0.
TEST_F(EditorTest, ADeadMailServerIsReportedWhileTheCardStaysStored)
{
    startSignedIn({}, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("szef@example.org"));
    typeNewCard();
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Message);
    EXPECT_TRUE(dialogs.shown[0].Text.startsWith(
        QStringLiteral("Karta została zapisana w chmurze Azure, ale nie udało się wysłać powiadomienia e-mail")));
    const QList<int> ids = storedIds();
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(form->Shell().Sesja().Id(), ids.first());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(listedIds(), ids);
    EXPECT_EQ(selectedRow(), 0);
}
