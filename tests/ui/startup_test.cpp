// Start-up: online with and without a stored password, blocked users, the user's message,
// offline, screen sets and users the program cannot identify.
#include "ui_fixture.h"

#include "AttachmentPages.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>

namespace {
// The exact text the offline start must show, compared character for character, including the \r\n
// pairs between its paragraphs.
const QString kOffline = QStringLiteral(
    "Dla prawidłowej pracy programu smartfon/komputer powinien mieć dostęp do sieci Internet !!!.\r\n\r\n"
    "Jeśli tak nie jest, to też nic się nie dzieje ... ale między innymi nie zobaczysz swoich danych w chmurze "
    "Azure ...\r\n\r\nw sumie to nic nie zobaczysz ...\r\n\r\nlepiej włącz Internet !!!");
}

// User 7 is stored with Ilewejsc "4" and the device has no password, so start-up counts the entry
// with no login dialog: 4 becomes "5". Kiedy and Czas come from the fake clock (2025-03-05
// 07:08:09.004, milliseconds dropped).
TEST_F(UiTest, StartWithoutPasswordCountsTheEntryAndListsTheCards)
{
    // card() creates a default card and then rewrites it, so the list must show both ids in
    // creation order.
    const int a = card({});
    const int b = card({});
    startSignedIn();
    EXPECT_FALSE(form->ZamkniecieZadane());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Strony()->isHidden());
    EXPECT_EQ(listedIds(), (QList<int>{a, b}));
    EXPECT_EQ(form->Stan().LiczbaKart, 2);
    // The initials are built from the stored first and last names, Jan Kowalski, giving "JK".
    EXPECT_EQ(Inicjaly, QStringLiteral("JK"));
    EXPECT_EQ(form->Obszar<TSettingsPage>()->edtImie->text(), QStringLiteral("Jan"));
    const TUpra stored = storedUser(7);
    EXPECT_EQ(stored.Ilewejsc, QStringLiteral("5"));
    EXPECT_EQ(stored.Kiedy, LocaleFormats().shortDate(QDate(2025, 3, 5)));
    EXPECT_EQ(stored.Czas, QStringLiteral("07:08:09"));
    EXPECT_EQ(stored.Limit, QStringLiteral("100"));  // the rest written back as read
    EXPECT_EQ(form->Stan().NrPliku, QLatin1Char('1'));
    EXPECT_EQ(form->Stan().TrybSlownika, QLatin1Char('1'));
    EXPECT_TRUE(form->Obszar<TSettingsPage>()->ProgressBar1->isHidden());
    EXPECT_TRUE(form->Obszar<TSettingsPage>()->ProgressBar2->isHidden());
}

// The device keeps "Tajne1" and the record keeps " zRekordu ". The cases show that the typed
// password is trimmed before it is compared, that the comparison is case-sensitive, and that the
// admin code and the trimmed record password are also accepted.
TEST_F(UiTest, StoredPasswordHidesThePagesUntilTheLoginDecides)
{
    struct TCase {
        const char* what;
        std::optional<QString> typed;  // nullopt: the dialog is cancelled
        bool accepted;
    };
    const QList<TCase> cases{
        {"device password with blanks", QStringLiteral("  Tajne1 "), true},
        {"administrator code", QLatin1String(kAdminCode), true},
        {"password of the permission record", QStringLiteral("zRekordu"), true},
        {"letter case differs", QStringLiteral("tajne1"), false},
        {"empty", QStringLiteral("   "), false},
        {"cancelled", std::nullopt, false},
    };
    TUpra u = user(7);
    u.Haslo = QStringLiteral(" zRekordu ");
    storeUser(u);
    settings(QStringLiteral("7"), QStringLiteral("Tajne1"));
    // Starts at user()'s Ilewejsc of 4. The same row is reused across cases, so each accepted case
    // adds one: 5, 6, then 7 after the third.
    int entries = 4;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the script keeps dialogs.shown limited to this start's dialogs.
        dialogs.clear();
        if (c.typed)
            dialogs.answerInput({QStringLiteral("Jan"), *c.typed});
        else
            dialogs.cancelInput();
        bool hiddenDuringLogin = false;
        // The state of the pages is sampled while the input dialog is open, because after it
        // closes the pages depend on the outcome.
        dialogs.onShow = [&](const TShownDialog& d) {
            if (d.Kind == TShownDialog::Input)
                hiddenDuringLogin = form->Strony()->isHidden();
        };
        start();
        // The hook captures this iteration's locals by reference, so it is dropped before they go
        // out of scope.
        dialogs.onShow = nullptr;
        ASSERT_EQ(dialogs.shown.size(), 1);
        const TShownDialog& d = dialogs.shown[0];
        EXPECT_EQ(d.Kind, TShownDialog::Input);
        EXPECT_EQ(d.Text, QStringLiteral("Wprowadź hasło"));
        ASSERT_EQ(d.Fields.size(), 2);
        EXPECT_EQ(d.Fields[0].Label, QStringLiteral("ID :"));
        EXPECT_EQ(d.Fields[0].Value, QStringLiteral("Jan"));
        EXPECT_FALSE(d.Fields[0].Masked);
        EXPECT_EQ(d.Fields[1].Label, QStringLiteral("Hasło :"));
        EXPECT_TRUE(d.Fields[1].Masked);
        EXPECT_TRUE(hiddenDuringLogin);
        EXPECT_EQ(form->ZamkniecieZadane(), !c.accepted);
        EXPECT_EQ(form->isVisible(), c.accepted);  // a refused login closes the window
        EXPECT_EQ(form->Strony()->isHidden(), !c.accepted);
        if (c.accepted)
            ++entries;
        EXPECT_EQ(storedUser(7).Ilewejsc, QString::number(entries));
        // Destroys the window so the next case starts a new one.
        form.reset();
    }
}

// user() sets no Haslo. Blanks trim to an empty password, and an empty match is still refused, so
// the window closes and the count stays at 4.
TEST_F(UiTest, EmptyPasswordOpensNothingWhenTheRecordHasNoPassword)
{
    storeUser(user(7));  // no password in the permission record
    settings(QStringLiteral("7"), QStringLiteral("Tajne1"));
    dialogs.answerInput({QStringLiteral("Jan"), QStringLiteral("  ")});
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Input);
    EXPECT_TRUE(form->ZamkniecieZadane());
    EXPECT_TRUE(form->Strony()->isHidden());
    EXPECT_EQ(storedUser(7).Ilewejsc, QStringLiteral("4"));
}

TEST_F(UiTest, BlockedUserIsToldThenGetsTheMessageAndTheProgramEndsWithoutLogin)
{
    // "t" and "T" both block, so the block flag is read without regard to case.
    for (const QString& blokada : {QStringLiteral("t"), QStringLiteral("T")}) {
        SCOPED_TRACE(blokada.toStdString());
        dialogs.clear();
        TUpra u = user(7);
        u.Blokada = blokada;
        u.Komun = QStringLiteral("  Zadzwoń do mnie. ");
        // Removes user 7's row (keys "0007") so that storeUser's insert, asserted to succeed,
        // finds no row from the previous iteration.
        admin->DeleteEntity(upraTable, QStringLiteral("0007"), QStringLiteral("0007"));
        storeUser(u);
        settings(QStringLiteral("7"), QStringLiteral("Tajne1"));
        start();
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Question);
        EXPECT_EQ(dialogs.shown[0].Type, TMsgDlgType::Confirmation);
        EXPECT_EQ(dialogs.shown[0].Buttons, QList<TMsgDlgBtn>{TMsgDlgBtn::Ok});
        // The refusal names the user from the device settings, first name then last name, in
        // brackets.
        EXPECT_EQ(dialogs.shown[0].Text, QStringLiteral("Sorry [Jan Kowalski] ale zostałeś zablokowany przez "
                                                         "Administratora programu ... wyjaśnij z nim sprawę ..."));
        EXPECT_EQ(dialogs.shown[1].Text, QStringLiteral("  Zadzwoń do mnie. "));  // as stored
        EXPECT_TRUE(form->ZamkniecieZadane());
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(form->Strony()->isHidden());
        // With a stored password the block is reported before any login, so no entry is counted.
        EXPECT_EQ(storedUser(7).Ilewejsc, QStringLiteral("4"));  // a password is stored: no entry
        form.reset();
    }
    // Without a stored password the entry is counted before the user is turned away.
    dialogs.clear();
    // The row left by the loop is still blocked ("T"). Without a device password the entry is
    // counted, 4 becomes 5, and then the program ends.
    settings(QStringLiteral("7"));
    start();
    EXPECT_TRUE(form->ZamkniecieZadane());
    EXPECT_EQ(storedUser(7).Ilewejsc, QStringLiteral("5"));
}

// Blanks and a tab count as no message. Blokada "N" keeps the user unblocked, so no dialog appears
// at all.
TEST_F(UiTest, UsersMessageIsShownUnlessItIsOnlyBlanks)
{
    TUpra u = user(7);
    u.Komun = QStringLiteral(" \t  ");
    u.Blokada = QStringLiteral("N");
    storeUser(u);
    settings(QStringLiteral("7"));
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    form.reset();

    u.Komun = QStringLiteral("Przegląd mostu w Zwoleniu do piątku.");
    // The row already exists, so it is updated rather than inserted again.
    ASSERT_TRUE(admin->UpdateEntity(upraTable, TDMToDo::UpraRow(u)).ok());
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, u.Komun);
    EXPECT_EQ(dialogs.shown[0].Buttons, QList<TMsgDlgBtn>{TMsgDlgBtn::Ok});
    // Showing the user's message does not end the program.
    EXPECT_FALSE(form->ZamkniecieZadane());
}

// The card exists in the table, but the offline start never reads the store, so the list stays
// empty.
TEST_F(UiTest, OfflineStartShowsTheMessageAndAReducedEmptyList)
{
    card({});
    storeUser(user(7));
    settings(QStringLiteral("7"), QStringLiteral("Tajne1"));
    // A closed probe port makes the network check fail.
    config.ProbePort = TestSupport::ClosedPort();
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Message);
    EXPECT_EQ(dialogs.shown[0].Text, kOffline);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(form->Obszar<TCardList>()->Model->rowCount(), 0);
    EXPECT_TRUE(form->Obszar<TCardList>()->Karty().isEmpty());
    // These buttons need the store, so they are disabled; Filtr and Info stay enabled.
    for (QToolButton* b : {form->Obszar<TCardList>()->SpdbtnAdd, form->Obszar<TCardList>()->SpeedButton1, form->Obszar<TCardList>()->SpdbtnGoToFoto,
                           form->Obszar<TCardList>()->SpdbtnTech})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(form->Obszar<TCardList>()->SpdbtnFiltr->isEnabled());
    EXPECT_TRUE(form->Obszar<TCardList>()->SpdbtnInfo->isEnabled());
    EXPECT_TRUE(form->Obszar<TSettingsPage>()->edtImie->text().isEmpty());  // no setting was read
    EXPECT_FALSE(form->Strony()->isHidden());           // no login either
    // No login and no settings read, so the entry count stays at 4.
    EXPECT_EQ(storedUser(7).Ilewejsc, QStringLiteral("4"));
}

// Typ "1" and "0" keep the default title and all fields. "2" and "7" switch the title to Vezed-OV
// and hide the dictionary widgets and settings rows listed below.
TEST_F(UiTest, ScreenSetTypeSetsTheTitleAndHidesTheDictionaryFields)
{
    struct TCase {
        QString typ;
        QString title;
        bool hidden;
    };
    for (const TCase& c : {TCase{QStringLiteral("1"), QStringLiteral("Azure-ZRM"), false},
                           TCase{QStringLiteral("2"), QStringLiteral("Vezed-OV"), true},
                           TCase{QStringLiteral("7"), QStringLiteral("Vezed-OV"), true},
                           TCase{QStringLiteral("0"), QStringLiteral("Azure-ZRM"), false}}) {
        SCOPED_TRACE(c.typ.toStdString());
        admin->DeleteEntity(upraTable, QStringLiteral("0007"), QStringLiteral("0007"));
        // Passes the case's Typ into the permission record; limit stays "100".
        storeUser(user(7, QStringLiteral("100"), c.typ));
        settings(QStringLiteral("7"));
        start();
        EXPECT_EQ(form->Strona(TStrona::TbiList)->Tytul->text(), c.title);
        TCardEditor* e = form->Obszar<TCardEditor>();
        for (QWidget* w : std::initializer_list<QWidget*>{e->LblJni, e->EdtCategory, e->LblDroga, e->EdtDroga, e->EdtKm,
                                                          e->LblDrogaLok, e->EdtDrogaLok, e->EdtKmLok, e->Button1,
                                                          e->LblRodzaj, e->EdtRodzaj})
            EXPECT_EQ(w->isHidden(), c.hidden) << w->objectName().toStdString();
        EXPECT_FALSE(e->EdtInicjal->isHidden());
        EXPECT_FALSE(e->EdtMiejsc->isHidden());
        for (int row : {7, 12, 13, 20, 22, 24})
            EXPECT_EQ(form->Obszar<TSettingsPage>()->Wiersze[row - 1]->isHidden(), c.hidden) << "settings row " << row;
        for (int row : {1, 5, 8, 14, 16, 17, 27})
            EXPECT_FALSE(form->Obszar<TSettingsPage>()->Wiersze[row - 1]->isHidden()) << "settings row " << row;
        form.reset();
    }
}

// Covers three cases: an empty ID, a non-numeric ID "7a", and an ID with no record (8). Each
// produces exactly one dialog naming the "ID użytkownika" field. The window stays open on the
// settings page with the ID editable.
TEST_F(UiTest, UserTheProgramCannotIdentifyIsSentToTheSettingsPage)
{
    storeUser(user(7));
    struct TCase {
        QString id;
        QString says;
    };
    for (const TCase& c : {TCase{QString(), QStringLiteral("brakuje ID użytkownika")},
                           TCase{QStringLiteral("7a"), QStringLiteral("„7a” w ustawieniach programu nie jest liczbą")},
                           TCase{QStringLiteral("8"), QStringLiteral("nie ma użytkownika o ID 8")}}) {
        SCOPED_TRACE(c.id.toStdString());
        dialogs.clear();
        settings(c.id);
        start();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].Text.contains(c.says)) << dialogs.shown[0].Text.toStdString();
        EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("„ID użytkownika”")));
        EXPECT_FALSE(form->ZamkniecieZadane());
        EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiTech));
        EXPECT_FALSE(form->Obszar<TSettingsPage>()->edtID->isReadOnly());
        EXPECT_EQ(form->Strona(TStrona::TbiList)->Tytul->text(), QStringLiteral("Azure-ZRM"));
        // User 7 is never matched, so its count stays at 4.
        EXPECT_EQ(storedUser(7).Ilewejsc, QStringLiteral("4"));
        form.reset();
    }
}

// The test snapshots the per-user values, the file SciezkaPliku gives for "S", user 7's record and
// the card. It then edits a setting and the open card without saving and closes the window. Every
// snapshot must come back unchanged.
TEST_F(UiTest, ClosingTheWindowStoresNothing)
{
    TToDo c;
    c.Temat = QStringLiteral("Most na Wiśle");
    const int id = card(c);
    startSignedIn({QStringLiteral("DK7")});
    const auto before = platform.store.FValues;
    const QByteArray ini = TestSupport::ReadFile(SciezkaPliku(QStringLiteral("S")));
    const TUpra user7 = storedUser(7);
    TToDo stored;
    ASSERT_TRUE(dm->ToDoRead(id, stored));
    form->Obszar<TSettingsPage>()->edtImie->setText(QStringLiteral("Zmienione"));
    // Opening the card loads it through the services; idle() waits for that before the editor is
    // changed.
    form->Obszar<TCardList>()->LstvwToDosItemClick(id);
    idle();
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("niezapisany"));
    form->close();
    form.reset();
    EXPECT_EQ(platform.store.FValues, before);
    EXPECT_EQ(TestSupport::ReadFile(SciezkaPliku(QStringLiteral("S"))), ini);
    EXPECT_EQ(storedUser(7), user7);
    TToDo after;
    ASSERT_TRUE(dm->ToDoRead(id, after));
    // The unsaved "niezapisany" topic must not reach the table.
    EXPECT_EQ(after, stored);
    EXPECT_EQ(storedIds(), QList<int>{id});
}

// A damaged per-user store is reported at start; the program goes on with empty values and the
// file stays as it was.
TEST_F(UiTest, DamagedPerUserStoreIsReportedAtStartAndLeftAlone)
{
    // An empty device ID, so start-up relies on the per-user store.
    settings(QString());
    const QString path = work.filePath(QStringLiteral("registry.json"));
    // A JSON object with no closing brace, so it cannot be parsed.
    const QByteArray damaged("{\"AzureZRM2.exe\": \"tajne\", \"AzureZRM2.exe_Id\": \"7\"");
    TestSupport::WriteFile(path, damaged);
    TFilePerUserStore store(path);
    Platform().userStore = &store;
    // The guard puts the fixture's in-memory store back when the test leaves scope, even when an
    // ASSERT returns early.
    struct Restore {
        IPerUserStore* previous;
        ~Restore() { Platform().userStore = previous; }
    } restore{&platform.store};
    start();
    QStringList texts;
    for (const auto& shown : dialogs.shown)
        texts << shown.Text;
    // The report may be one of several dialogs, so all of their texts are joined and searched.
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("Plik ustawień użytkownika ") + path + QStringLiteral(" jest uszkodzony")))
        << texts.join(u'\n').toStdString();
    EXPECT_FALSE(form->ZamkniecieZadane());
    // After the report the program goes on with empty values, so no password is filled in.
    EXPECT_EQ(form->Obszar<TSettingsPage>()->EdtHaslo->text(), QString());
    // The damaged bytes must be left exactly as written.
    EXPECT_EQ(TestSupport::ReadFile(path), damaged);
    form.reset();
}
