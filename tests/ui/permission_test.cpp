// The permission pages: who may open them, whose records each role sees and may change, new
// records, deleting, and failed writes.
#include "dictionary_fixture.h"

#include <QTest>

namespace {
// Drives the permission list and its editor the way a user would, through clicks, keys and
// scripted dialog answers, over the table's rows for users 1 to 7. Each test opens the pages
// signed in with one role and then checks three things: the list the role sees, which buttons and
// fields are enabled, and what the table holds afterwards. A role gets read access only if it is
// "A" or "N". A chief sees only records of screen set 1 that are not authors, and the author sees
// all. Writes are checked after refusals, declined questions and records removed outside the
// editor. The question text here is compared exactly each time a delete is asked.
const QString kPytanie = QStringLiteral("Czy napewno chcesz wykasować wybraną pozycję Uprawnień z chmury Azure ?");
}

class UpraTest : public DictUiTest {
protected:
    // An author, chiefs and users of two screen sets besides the signed-in user 7.
    void SetUp() override
    {
        DictUiTest::SetUp();
        // Six records with limit 50: ids 1 to 3 in screen set 1 and 4 to 6 in set 2, each set
        // having an author, a chief and a user, so every role's filter has something to exclude.
        const struct {
            int id;
            const char* kto;
            const char* typ;
        } others[] = {{1, "A", "1"}, {2, "N", "1"}, {3, "U", "1"}, {4, "U", "2"}, {5, "N", "2"}, {6, "A", "2"}};
        for (const auto& o : others) {
            TUpra u = user(o.id, QStringLiteral("50"), QLatin1String(o.typ));
            u.Kto = QLatin1String(o.kto);
            u.Imie = QStringLiteral("Osoba%1").arg(o.id);
            storeUser(u);
        }
    }
    void open(const QString& kto)
    {
        // Dialogs are cleared after start-up so each test counts only what opening the permission
        // pages and later steps show.
        startAs(kto);
        dialogs.clear();
        form->Obszar<TSettingsPage>()->Button22->click();
        idle();
    }
    void clickRow(int row)
    {
        // The click lands on the centre of the row's visual rectangle in the viewport, so the
        // view's own click handling chooses the record rather than a direct call.
        QListView* v = form->Obszar<TPermissionPages>()->LstvwUpras;
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        idle();
    }
};

TEST_F(UpraTest, UsersWithoutAChiefOrAuthorRoleAreTurnedAway)
{
    // "a" checks that the role is matched case-sensitively, and the null string is the case of no
    // record at all.
    for (const QString& kto : {QStringLiteral("U"), QStringLiteral("a"), QString()}) {
        SCOPED_TRACE(kto.isNull() ? std::string("no record") : kto.toStdString());
        open(kto);  // without a role, the record of the round before is gone: no record at all
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].Text,
                  QStringLiteral("Funkcja ta wymaga uprawnień Autora programu lub Naczelnika ... pa,pa ..."));
        EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiTech));
        // The window is dropped before record 7 is deleted, so each round starts a new window over
        // the table as it then is.
        form.reset();
        if (!kto.isNull()) {
            ASSERT_TRUE(dm->UpraDelete(7));
        }
    }
}

TEST_F(UpraTest, AChiefSeesAndChangesOnlyHisScreenSetWithoutAuthors)
{
    open(QStringLiteral("N"));
    TPermissionPages* p = form->Obszar<TPermissionPages>();
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpra));
    EXPECT_EQ(listedUpra(), (QList<int>{2, 3, 7}));
    EXPECT_FALSE(p->SpdbtnAddUpra->isEnabled());
    EXPECT_FALSE(p->SpdbtnDeleteUpra->isEnabled());

    // An author's record does not open, even when asked for directly.
    p->LstvwUprasItemClick(1);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text,
              QStringLiteral("Za niskie uprawnienia, aby edytować dane Autora programu ... pa,pa ..."));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpra));

    // The delete gesture removes nothing and the row stays.
    dialogs.clear();
    p->LstvwUpras->setFocus();
    // Row 1 of the chief's list {2, 3, 7} is record 3; the Delete key shows no question and leaves
    // the stored role "U".
    p->LstvwUpras->setCurrentIndex(p->Model->index(1, 0));
    QTest::keyClick(p->LstvwUpras, Qt::Key_Delete);
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(listedUpra(), (QList<int>{2, 3, 7}));
    EXPECT_EQ(storedUser(3).Kto, QStringLiteral("U"));

    // The record opens with role, limit and screen set read-only; a role "A" is refused.
    clickRow(1);
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpraEdit));
    EXPECT_EQ(form->Stan().FCurrentIdUpra, 3);
    EXPECT_EQ(p->edtUpraImie->text(), QStringLiteral("Osoba3"));
    // The entry count holds 4 but is hidden, and the save below must keep it unchanged.
    EXPECT_EQ(p->edtUpraileWejsc->text(), QStringLiteral("4"));
    EXPECT_TRUE(p->edtUpraileWejsc->isHidden());
    EXPECT_TRUE(p->edtUpraId->isHidden());
    for (QLineEdit* e : {p->edtUpraKto, p->edtUpraLimit, p->edtUpraTyp})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    // The field is read-only for a chief, but setText still changes it, so the check on save is
    // what refuses role "A".
    p->edtUpraKto->setText(QStringLiteral("A"));
    p->SpdbtnSaveUpra->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, QStringLiteral("Za niskie uprawnienia, aby ustawić uprawnienie typu [A] "
                                                    "przeznaczone dla Autora programu ... pa,pa ..."));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpraEdit));
    EXPECT_EQ(storedUser(3).Kto, QStringLiteral("U"));

    // What a chief may change is stored with the other fields as they were.
    p->edtUpraKto->setText(QStringLiteral("U"));
    // The first keystroke appends to the stored value; clearing and typing again leaves exactly
    // one letter, uppercased from "t" to "T".
    QTest::keyClicks(p->edtUpraBlokada, QStringLiteral("t"));
    idle();
    p->edtUpraBlokada->setText(QString());
    QTest::keyClicks(p->edtUpraBlokada, QStringLiteral("t"));
    idle();
    EXPECT_EQ(p->edtUpraBlokada->text(), QStringLiteral("T"));
    p->edtUpraKomunikat->setPlainText(QStringLiteral("Zadzwoń\ndo biura"));
    p->SpdbtnSaveUpra->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpra));
    const TUpra stored = storedUser(3);
    EXPECT_EQ(stored.Blokada, QStringLiteral("T"));
    // A line break typed as "\n" is stored as "\r\n".
    EXPECT_EQ(stored.Komun, QStringLiteral("Zadzwoń\r\ndo biura"));
    EXPECT_EQ(stored.Limit, QStringLiteral("50"));
    EXPECT_EQ(stored.Ilewejsc, QStringLiteral("4"));
    // Still only the earlier refusal: a successful save shows no dialog.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(UpraTest, TheAuthorSeesEveryoneAddsARecordAsTypedAndChangesIt)
{
    open(QStringLiteral("A"));
    TPermissionPages* p = form->Obszar<TPermissionPages>();
    EXPECT_EQ(listedUpra(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(p->SpdbtnAddUpra->isEnabled());
    EXPECT_TRUE(p->SpdbtnDeleteUpra->isEnabled());
    for (QLineEdit* e : {p->edtUpraKto, p->edtUpraLimit, p->edtUpraTyp})
        EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();

    p->SpdbtnAddUpra->click();
    idle();
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpraEdit));
    // -1 marks the editor as holding a new record, not yet in the table.
    EXPECT_EQ(form->Stan().FCurrentIdUpra, -1);
    EXPECT_TRUE(p->edtUpraImie->text().isEmpty());
    p->edtUpraImie->setText(QStringLiteral("Ewa"));
    // A lowercase letter typed into the role field becomes uppercase as it is typed.
    QTest::keyClicks(p->edtUpraKto, QStringLiteral("n"));
    idle();
    EXPECT_EQ(p->edtUpraKto->text(), QStringLiteral("N"));
    p->edtUpraLimit->setText(QStringLiteral("999"));
    p->SpdbtnSaveUpra->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpra));
    ASSERT_EQ(listedUpra().size(), 8);
    // The new record is expected as the last of the eight listed.
    const int nowy = listedUpra().last();
    TUpra stored = storedUser(nowy);
    EXPECT_EQ(stored.Imie, QStringLiteral("Ewa"));
    EXPECT_EQ(stored.Kto, QStringLiteral("N"));    // as typed
    EXPECT_EQ(stored.Limit, QStringLiteral("999"));
    // An empty screen-set field is stored as "1", and the lock field defaults to "N".
    EXPECT_EQ(stored.Typ, QStringLiteral("1"));    // left empty: the usual value
    EXPECT_EQ(stored.Blokada, QStringLiteral("N"));

    // Row 7 is the eighth row, the record just added.
    clickRow(7);
    ASSERT_EQ(form->Stan().FCurrentIdUpra, nowy);
    p->edtUpraKto->setText(QStringLiteral("A"));
    p->SpdbtnSaveUpra->click();
    idle();
    EXPECT_EQ(storedUser(nowy).Kto, QStringLiteral("A"));

    // Deleting from the editor asks first.
    clickRow(7);
    // The answer is set before the click because the question is modal; Yes deletes and returns to
    // the list without the new record.
    dialogs.answer(TModalResult::Yes);
    p->SpdbtnDeleteUpra->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, kPytanie);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpra));
    EXPECT_EQ(listedUpra(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    TUpra gone;
    EXPECT_FALSE(dm->UpraRead(nowy, gone));
}

TEST_F(UpraTest, DeclinedAndFailedWritesLeaveTheRecordsAndSaySo)
{
    open(QStringLiteral("A"));
    TPermissionPages* p = form->Obszar<TPermissionPages>();

    // A declined gesture: the row is back at once.
    dialogs.answer(TModalResult::No);
    // Row 2 is record 3; declining leaves both the list and the table unchanged.
    p->UsunWierszGestem(2);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, kPytanie);
    EXPECT_EQ(listedUpra(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(storedUser(3).Imie, QStringLiteral("Osoba3"));

    // The Delete key on the current row asks for that record the same way.
    dialogs.clear();
    dialogs.answer(TModalResult::No);
    p->LstvwUpras->setFocus();
    // Row 4 is record 5; the Delete key makes it current even when the question is then declined.
    p->LstvwUpras->setCurrentIndex(p->Model->index(4, 0));
    QTest::keyClick(p->LstvwUpras, Qt::Key_Delete);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, kPytanie);
    EXPECT_EQ(form->Stan().FCurrentIdUpra, 5);
    EXPECT_EQ(listedUpra(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(storedUser(5).Imie, QStringLiteral("Osoba5"));

    // The record is removed behind the editor's back: the save says so, the editor keeps it.
    dialogs.clear();
    // Row 3 is record 4, which is then deleted from the table directly while the editor still
    // shows it.
    clickRow(3);
    ASSERT_EQ(form->Stan().FCurrentIdUpra, 4);
    ASSERT_TRUE(dm->UpraDelete(4));
    p->edtUpraImie->setText(QStringLiteral("Zmienione"));
    p->SpdbtnSaveUpra->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("nie ma już w chmurze"))) << dialogs.shown[0].Text.toStdString();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpraEdit));
    // The failed save keeps the editor open with the typed name, so nothing the user entered is
    // lost.
    EXPECT_EQ(p->edtUpraImie->text(), QStringLiteral("Zmienione"));

    // Deleting it now asks, and finds nothing left to delete: no error, the list shows it gone.
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    // The question is still asked; deleting a record already gone shows no error, and the list,
    // read again, lacks 4.
    p->SpdbtnDeleteUpra->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpra));
    EXPECT_EQ(listedUpra(), (QList<int>{1, 2, 3, 5, 6, 7}));
}

TEST_F(UpraTest, AWrongRoleLimitOrScreenSetIsRefusedByNameAndNothingIsStored)
{
    open(QStringLiteral("A"));
    TPermissionPages* p = form->Obszar<TPermissionPages>();
    // Each case has one field wrong, a role, a limit or a screen set, and the refusal must name
    // that field by its label.
    const struct {
        const char* kto;
        const char* limit;
        const char* typ;
        const char* pole;
    } zle[] = {{"X", "5", "1", "„Uprawnienia”"},
               {"U", "abc", "1", "„Limit wierszy w bazie Azure”"},
               {"U", "5", "0", "„Wersja ekranów dla użytkownika”"}};
    for (const auto& z : zle) {
        SCOPED_TRACE(z.pole);
        // A new record and a change of record 3 alike.
        for (const bool nowy : {true, false}) {
            dialogs.clear();
            if (nowy) {
                p->SpdbtnAddUpra->click();
                idle();
                p->edtUpraImie->setText(QStringLiteral("Nowy"));
            } else {
                clickRow(2);
                idle();
                ASSERT_EQ(form->Stan().FCurrentIdUpra, 3);
            }
            p->edtUpraKto->setText(QString::fromLatin1(z.kto));
            p->edtUpraLimit->setText(QString::fromLatin1(z.limit));
            p->edtUpraTyp->setText(QString::fromLatin1(z.typ));
            p->SpdbtnSaveUpra->click();
            idle();
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_TRUE(dialogs.shown[0].Text.contains(QString::fromUtf8(z.pole))) << dialogs.shown[0].Text.toStdString();
            EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpraEdit));  // the typed values stay
            EXPECT_EQ(p->edtUpraLimit->text(), QString::fromLatin1(z.limit));
            // The list action leaves the editor so the next try starts from the list page.
            form->Cta(TStrona::TbiUpra)->trigger();
        }
        // After both tries the table still has seven records, and record 3 keeps role "U", limit
        // "50" and set "1".
        TUpraList wTabeli;
        dm->UpraList(&wTabeli);
        EXPECT_EQ(wTabeli.size(), 7);
        const TUpra trzy = storedUser(3);
        EXPECT_EQ(trzy.Kto, QStringLiteral("U"));
        EXPECT_EQ(trzy.Limit, QStringLiteral("50"));
        EXPECT_EQ(trzy.Typ, QStringLiteral("1"));
    }
}
