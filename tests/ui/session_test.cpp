// The open card as one session: a colleague's change made meanwhile is never overwritten without a
// word, leaving an editor with changes asks first, and the window keeps running while the
// service takes its time.
#include "dictionary_fixture.h"

#include <QTest>

#include <chrono>
#include <thread>

namespace {
// The real data module, with every card read made slow, as over a field connection.
class TWolneDane final : public IToDoData {
public:
    // Holds a reference to the real data module, which must outlive this wrapper.
    explicit TWolneDane(IToDoData& real) : FReal(real) {}
    // The delay applied to each versioned card read. At 1500 ms it is longer than the test's 1000
    // ms wait for a page change.
    std::chrono::milliseconds Zwloka{1500};

    int ToDoCreate(const TToDo& c) override { return FReal.ToDoCreate(c); }
    bool ToDoRead(int id, TToDo& c) override { return FReal.ToDoRead(id, c); }
    bool ToDoUpdate(const TToDo& c) override { return FReal.ToDoUpdate(c); }
    bool ToDoDelete(int id) override { return FReal.ToDoDelete(id); }
    void ToDoList(TToDoList* l) override { FReal.ToDoList(l); }
    int ZRMCreate(const TZRM& z) override { return FReal.ZRMCreate(z); }
    bool ZRMRead(int id, TZRM& z) override { return FReal.ZRMRead(id, z); }
    bool ZRMUpdate(const TZRM& z) override { return FReal.ZRMUpdate(z); }
    bool ZRMDelete(int id) override { return FReal.ZRMDelete(id); }
    void ZRMList(TZRMList* l) override { FReal.ZRMList(l); }
    int UpraCreate(const TUpra& u) override { return FReal.UpraCreate(u); }
    bool UpraRead(int id, TUpra& u) override { return FReal.UpraRead(id, u); }
    bool UpraUpdate(const TUpra& u) override { return FReal.UpraUpdate(u); }
    bool UpraDelete(int id) override { return FReal.UpraDelete(id); }
    void UpraList(TUpraList* l) override { FReal.UpraList(l); }
    bool ToDoReadVersion(int id, TToDo& c, TRecordVersion& v) override
    {
        // The sleep blocks whichever thread calls this, so the window can only keep responding
        // meanwhile if the read does not run on its event loop.
        std::this_thread::sleep_for(Zwloka);
        return FReal.ToDoReadVersion(id, c, v);
    }
    TSaveResult ToDoUpdateIf(const TToDo& c, const QString& e, TRecordVersion* s) override
    {
        return FReal.ToDoUpdateIf(c, e, s);
    }

private:
    IToDoData& FReal;
};
}  // namespace

class SessionTest : public DictUiTest {
protected:
    // Opens a card from the list. It stops the test unless the session holds that card and the
    // editor page is active.
    void openCard(int id)
    {
        form->Obszar<TCardList>()->LstvwToDosItemClick(id);
        idle();
        ASSERT_EQ(sesja().Id(), id);
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    }
    TCardEditor& editor() { return *form->Obszar<TCardEditor>(); }
    // Reads the card straight from the data module, past the editor, to see what is really stored.
    TToDo stored(int id)
    {
        TToDo c;
        EXPECT_TRUE(dm->ToDoRead(id, c));
        return c;
    }
    // A colleague's client changes the card's title in the table.
    void colleagueRetitles(int id, const QString& title)
    {
        // Writes through a second data object on the same connection with a plain update. The
        // stored card changes behind the open editor's back, which the next save must notice.
        TToDo c = stored(id);
        // The id is set explicitly, so the update targets this card whatever the read filled in.
        c.Id = id;
        c.Temat = title;
        TDMToDo other(conn);
        ASSERT_TRUE(other.ToDoUpdate(c));
    }
};

TEST_F(SessionTest, AColleaguesChangeMeanwhileIsKeptUntilTheUserChooses)
{
    TToDo k;
    k.Temat = QStringLiteral("Most na Nidzie");
    const int id = card(k);
    startSignedIn();
    openCard(id);
    colleagueRetitles(id, QStringLiteral("Zmiana kolegi"));
    editor().MemoTemat->setPlainText(QStringLiteral("Moja zmiana"));

    // Cancel: the editor keeps the typed title and the colleague's change stays stored.
    dialogs.answer(TModalResult::Cancel);
    editor().SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Question);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("zmienił w międzyczasie ktoś inny")))
        << dialogs.shown[0].Text.toStdString();
    EXPECT_EQ(stored(id).Temat, QStringLiteral("Zmiana kolegi"));
    EXPECT_EQ(editor().MemoTemat->toPlainText(), QStringLiteral("Moja zmiana"));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));

    // Yes reads the card again: the colleague's title is shown, nothing is written.
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    editor().SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(editor().MemoTemat->toPlainText(), QStringLiteral("Zmiana kolegi"));
    EXPECT_EQ(stored(id).Temat, QStringLiteral("Zmiana kolegi"));

    // After another change meanwhile, No writes the user's card over it, knowingly.
    colleagueRetitles(id, QStringLiteral("Druga zmiana kolegi"));
    editor().MemoTemat->setPlainText(QStringLiteral("Moja zmiana"));
    dialogs.clear();
    dialogs.answer(TModalResult::No);
    editor().SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(stored(id).Temat, QStringLiteral("Moja zmiana"));
    // A save that writes returns to the card list.
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(dialogs.unscripted(), 0);
}

TEST_F(SessionTest, ASaveWithoutAChangeMeanwhileNeedsNoQuestion)
{
    const int id = card({});
    startSignedIn();
    openCard(id);
    editor().EdtKm->setText(QStringLiteral("12+300"));
    editor().SpdbtnSave->click();
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(stored(id).Km, QStringLiteral("12+300"));
    // A second save from the version the first one stored goes through as well.
    openCard(id);
    editor().EdtKm->setText(QStringLiteral("12+400"));
    editor().SpdbtnSave->click();
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(stored(id).Km, QStringLiteral("12+400"));
}

TEST_F(SessionTest, LeavingTheCardEditorWithChangesAsksAndEachAnswerDoesWhatItSays)
{
    const int id = card({});
    startSignedIn();
    // Each answer comes with the page the user should end on and the place stored afterwards. Yes
    // comes last because it stores "Zwoleń", and the earlier cases expect the stored place to be
    // empty.
    const struct {
        TModalResult odpowiedz;
        TStrona strona;      // where the user is afterwards
        const char* zapisane;  // the stored place afterwards
    } cases[] = {
        {TModalResult::Cancel, TStrona::TbiEdit, ""},
        {TModalResult::No, TStrona::TbiList, ""},
        {TModalResult::Yes, TStrona::TbiList, "Zwoleń"},
    };
    for (const auto& c : cases) {
        // The answer is traced as its number, so a failure names the case.
        SCOPED_TRACE(static_cast<int>(c.odpowiedz));
        openCard(id);
        dialogs.clear();
        editor().EdtMiejsc->setText(QStringLiteral("Zwoleń"));
        dialogs.answer(c.odpowiedz);
        editor().SpdbtnEditWstecz->click();
        idle();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].Text, QStringLiteral("Zapisać zmiany?"));
        EXPECT_EQ(form->ActivePage(), form->Strona(c.strona));
        EXPECT_EQ(stored(id).Miejsc, QString::fromUtf8(c.zapisane));
        // Returns to the list page before the next case, since after Cancel the editor is still
        // open.
        form->Cta(TStrona::TbiList)->trigger();
    }
    // Without changes, and by the back key as well, the editor is left without a question.
    openCard(id);
    dialogs.clear();
    // Escape in a field acts as the back key. Nothing changed since the card was opened, so no
    // question is asked.
    QTest::keyClick(editor().EdtKm, Qt::Key_Escape);
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
}

TEST_F(SessionTest, LeavingTheDictionaryAndPermissionEditorsWithChangesAsks)
{
    zrm(QStringLiteral("JNI 1"), QStringLiteral("7"), QStringLiteral("1+000"), QStringLiteral("Kielce"));
    startAs(QStringLiteral("A"));
    TDictionaryPages& slownik = *form->Obszar<TDictionaryPages>();
    // Shows the dictionary list, where the first row of the model is the single entry created
    // above.
    slownik.Button20Click();
    idle();
    slownik.LstvwZRMsItemClick(slownik.Model->idWiersza(0));
    slownik.edtMiejscZRM->setText(QStringLiteral("Chęciny"));
    // Cancel keeps the dictionary editor open. Yes then saves the changed place and returns to the
    // dictionary list.
    dialogs.answer(TModalResult::Cancel);
    slownik.SpdbtnZRMEditWstecz->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, QStringLiteral("Zapisać zmiany?"));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRMEdit));
    dialogs.answer(TModalResult::Yes);
    slownik.SpdbtnZRMEditWstecz->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRM));
    TZRMList wpisy;
    dane->ZRMList(&wpisy);
    ASSERT_EQ(wpisy.size(), 1);
    EXPECT_EQ(wpisy[0].Miejsc.toString(), QStringLiteral("Chęciny"));

    TPermissionPages& upra = *form->Obszar<TPermissionPages>();
    dialogs.clear();
    upra.Button22Click();
    idle();
    // User 7 is opened from the permission list. No discards the typed first name, so the stored
    // first name stays "Jan".
    upra.LstvwUprasItemClick(7);
    idle();
    upra.edtUpraImie->setText(QStringLiteral("Janusz"));
    dialogs.answer(TModalResult::No);
    upra.SpdbtnUpraEditWstecz->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, QStringLiteral("Zapisać zmiany?"));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiUpra));
    EXPECT_EQ(storedUser(7).Imie, QStringLiteral("Jan"));
}

TEST_F(SessionTest, TheWindowKeepsRunningWhileACardIsReadSlowly)
{
    const int id = card({});
    storeUser(user(7));
    settings(QStringLiteral("7"));
    TWolneDane wolne(*dm);
    // A window of its own, built on the slow data module, replacing the fixture's form for this
    // test.
    form = std::make_unique<TFormToDo>(wolne, config);
    form->show();
    form->FormCreate();
    ASSERT_TRUE(waitFor([&] { return form->PoStarcieGotowe(); }));
    idle();

    // While the read is on its way, the window still handles what the user does: here a page
    // change asked for through the event queue, as a click would be.
    form->Obszar<TCardList>()->LstvwToDosItemClick(id);
    EXPECT_TRUE(sesja().Zajeta());
    EXPECT_FALSE(editor().SpdbtnSave->isEnabled());  // the card cannot be saved before it is there
    // Queued, the trigger runs only when the event loop next runs. Waiting 1000 ms, less than the
    // 1500 ms delay, requires the page to change while the read is still pending.
    QMetaObject::invokeMethod(form->Cta(TStrona::TbiFiltr), &QAction::trigger, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return form->ActivePage() == form->Strona(TStrona::TbiFiltr); }, 1000));
    EXPECT_TRUE(sesja().Zajeta()) << "the page changed only after the read";
    // Running events until idle lets the read finish. The session then holds the card, and the
    // editor page replaces the filter page.
    idle();
    EXPECT_EQ(sesja().Id(), id);
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));  // the card shows once it is read
    EXPECT_TRUE(editor().SpdbtnSave->isEnabled());
    // The window is destroyed here, before wolne, which it was built on, leaves scope at the end
    // of the test.
    form.reset();
}

TEST_F(SessionTest, TheEditorShowsTheCardsDistanceFromItsBridgeAndWarnsWhenFar)
{
    // A bridge at 50.64548, 20.30441, then three cards: a nearby one, a far one with the same Jni,
    // and one whose Jni has no bridge.
    TZRM most;
    most.Jni = QStringLiteral("30010007");
    most.SzerGeogr = QStringLiteral("50,64548");
    most.DlugGeogr = QStringLiteral("20,30441");
    ASSERT_GT(dm->ZRMCreate(most), 0);
    TToDo blisko;
    blisko.Jni = QStringLiteral("30010007");
    blisko.Szerok = QStringLiteral("50,64600");
    blisko.Dlug = QStringLiteral("20,30441");
    TToDo daleko = blisko;
    daleko.Szerok = QStringLiteral("50,65626");
    TToDo bezObiektu = blisko;
    bezObiektu.Jni = QStringLiteral("99999999");
    const int a = card(blisko), b = card(daleko), c = card(bezObiektu);
    startSignedIn();

    openCard(a);
    // blisko differs only in latitude, by 0.00052°, about 0.00052 × 111 km ≈ 58 m, and draws no
    // warning.
    EXPECT_TRUE(editor().LblOdleglosc->text().startsWith(QStringLiteral("Karta 58 m od obiektu JNI 30010007")))
        << editor().LblOdleglosc->text().toStdString();
    EXPECT_FALSE(editor().LblOdleglosc->text().contains(QStringLiteral("sprawdź")));
    openCard(b);
    // daleko differs by 0.01078°, about 1.2 km, and is told to check its coordinates.
    EXPECT_TRUE(editor().LblOdleglosc->text().contains(QStringLiteral("1,2 km"))) << editor().LblOdleglosc->text().toStdString();
    EXPECT_TRUE(editor().LblOdleglosc->text().contains(QStringLiteral("sprawdź współrzędne")));
    openCard(c);
    // With no bridge for its Jni the card has no distance, and the label is empty.
    EXPECT_TRUE(editor().LblOdleglosc->text().isEmpty());
}
