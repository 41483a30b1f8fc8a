// The card list: road markers, the filter, Start/End, opening a card and the delete gesture.
#include "ui_fixture.h"

#include "CardFilter.h"

#include <QKeyEvent>
#include <QTest>

namespace {
TToDo road(const QString& droga)
{
    TToDo c;
    c.Droga = droga;
    return c;
}
}  // namespace

TEST_F(UiTest, RoadMarkersFollowTheRoadListWithBlankLinesCounted)
{
    QStringList roads{QStringLiteral("DK7"), QString(), QStringLiteral(" S7 ")};
    for (int line = 4; line <= 31; ++line)
        roads << QStringLiteral("L%1").arg(line);
    // "dk7" differs from the listed "DK7" only in case, and it is expected to get the same value
    // as a card with no road, so road matching is case-sensitive.
    const int s7 = card(road(QStringLiteral("S7")));
    const int dk7lower = card(road(QStringLiteral("dk7")));
    const int dk7 = card(road(QStringLiteral("DK7")));
    const int l30 = card(road(QStringLiteral("L30")));
    const int l31 = card(road(QStringLiteral("L31")));
    const int none = card(road(QString()));
    startSignedIn(roads);
    const QHash<int, QRgb> expected{{s7, 0xFFFFC0CB}, {dk7lower, 0xFFFFFFFF}, {dk7, 0xFF008080},
                                    {l30, 0xFFBDB76B}, {l31, 0xFFFFFFFF},    {none, 0xFFFFFFFF}};
    // Rows are looked up by the id each carries in IdRole, not by position, so the check holds
    // whatever order the model gives.
    const TCardListModel* m = form->Obszar<TCardList>()->Model;
    // The count is checked first, so a missing or extra row fails here instead of showing up as a
    // wrong marker.
    ASSERT_EQ(m->rowCount(), expected.size());
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex i = m->index(row, 0);
        const int id = i.data(TCardListModel::IdRole).toInt();
        EXPECT_EQ(i.data(TCardListModel::ZnakRole).toUInt(), expected.value(id)) << "card " << id;
    }
}

TEST_F(UiTest, RowsCarryTheCardsTextsInIdOrder)
{
    TToDo c;
    c.Temat = QStringLiteral("Przegląd mostu");
    c.Jni = QStringLiteral("JN-001");
    c.Inicjal = QStringLiteral("JK");
    c.Kiedy = QStringLiteral("05.03.2025");
    c.Droga = QStringLiteral("S7");
    const int a = card(c);
    // A default card is listed after the filled one, because rows follow id order, not content.
    const int b = card({});
    startSignedIn();
    EXPECT_EQ(listedIds(), (QList<int>{a, b}));
    // Row 0 holds card a, as the order check just above confirms.
    const TWierszKarty& w = form->Obszar<TCardList>()->Model->wiersz(0);
    EXPECT_EQ(w.Temat, c.Temat);
    EXPECT_EQ(w.Jni, c.Jni);
    EXPECT_EQ(w.Inicjal, c.Inicjal);
    EXPECT_EQ(w.Kiedy, c.Kiedy);
    EXPECT_EQ(w.Droga, c.Droga);
    // Every row, filled or not, is expected at the fixed height 75.
    EXPECT_EQ(form->Obszar<TCardList>()->LstvwToDos->sizeHintForRow(0), 75);
}

// Entities of the table that are no cards the list can show are counted once, not dropped in
// silence; the same count is not told again at every refill.
TEST_F(UiTest, EntitiesThatAreNoCardsAreToldOnce)
{
    // One real card is stored, so the list is not empty and the two bad entities are the only
    // thing reported.
    const int a = card({});
    // Two entities keyed "12" and "+016" are written straight into the table through the admin
    // client. They carry none of a card's columns, and the message below counts them as 2.
    for (const char* k : {"12", "+016"}) {
        TTableRow row;
        row.SetColumn(QStringLiteral("PartitionKey"), QString::fromLatin1(k));
        row.SetColumn(QStringLiteral("RowKey"), QString::fromLatin1(k));
        ASSERT_TRUE(admin->InsertEntity(table, row).ok());
    }
    // Sign-in is done step by step here, with user 7 stored and chosen in the settings, instead of
    // through startSignedIn.
    storeUser(user(7));
    settings(QStringLiteral("7"));
    start();
    idle();
    EXPECT_EQ(listedIds(), QList<int>{a});
    // Only messages that carry the count 2 are counted, so other start-up messages do not disturb
    // the check.
    const auto told = [&] {
        return dialogs.texts(TShownDialog::Message).filter(QStringLiteral("nie może odczytać jako kart (liczba: 2)")).size();
    };
    EXPECT_EQ(told(), 1) << dialogs.texts(TShownDialog::Message).join('|').toStdString();
    // A second refill reads the same two entities again. The count staying at 1 shows the message
    // is not repeated.
    form->Obszar<TCardList>()->WypelnijListeKart();
    idle();
    EXPECT_EQ(told(), 1);
}

TEST_F(UiTest, FilterTestsAsTheyAreGiven)
{
    // Builds a card from the six fields the filter page reads, leaving every other field at its
    // default.
    auto make = [](const char* rodzaj, const char* km, const char* droga, const char* jni, const char* inicjal,
                   const char* miejsc) {
        TToDo c;
        c.Rodzaj = QString::fromUtf8(rodzaj);
        c.Km = QString::fromUtf8(km);
        c.Droga = QString::fromUtf8(droga);
        c.Jni = QString::fromUtf8(jni);
        c.Inicjal = QString::fromUtf8(inicjal);
        c.Miejsc = QString::fromUtf8(miejsc);
        return c;
    };
    // The four cards are built so the cases below tell them apart: "12,5" against "12.5", "7"
    // against "S7" and "DK7", "Łódź" against "łódź", and an empty JNI and empty initials on d.
    const int a = card(make("MOST", "12,5", "7", "JN-001", "JK", "Nowa Wola"));
    const int b = card(make("Most drogowy", "12.5", "S7", "jn-002", "ab", "Wolanów"));
    const int c = card(make("wiadukt-most", "3", "dk7", "X", "Jk", "Łódź"));
    const int d = card(make("kładka", "12,5", "DK7", "", "", "łódź"));
    startSignedIn();
    TCardList* l = form->Obszar<TCardList>();
    struct TCase {
        QLineEdit* field;
        QString text;
        QList<int> shown;
    };
    // Traced through the table: kind, JNI, initials and place match part of the field, ignoring
    // case, so "most" catches "wiadukt-most". Road matches the whole field, ignoring case, so "7"
    // finds only a, and "Dk7" finds c and d but not S7. Km is compared as typed, so "12,5" skips
    // b's "12.5". Text is not trimmed, so " 7" finds nothing. Text made only of spaces, a tab or a
    // no-break space counts as an empty filter and shows every card.
    const QList<TCase> cases{
        {l->EdtFiltrRodzaj, QStringLiteral("most"), {a, b, c}},
        {l->EdtFiltrKm, QStringLiteral("12,5"), {a, d}},
        {l->EdtFiltrDroga, QStringLiteral(" 7"), {}},
        {l->EdtFiltrDroga, QStringLiteral("7"), {a}},
        {l->EdtFiltrDroga, QStringLiteral("Dk7"), {c, d}},
        {l->EdtFiltrJni, QStringLiteral("jn"), {a, b}},
        {l->EdtFiltrInicjaly, QStringLiteral("jk"), {a, c}},
        {l->EdtFiltrMiejsc, QStringLiteral("wola"), {a, b}},
        {l->EdtFiltrMiejsc, QStringLiteral("łódź"), {c, d}},  // Polish capitals fold too
        {l->EdtFiltrMiejsc, QStringLiteral("ŁÓDŹ"), {c, d}},
        {l->EdtFiltrMiejsc, QStringLiteral("   "), {a, b, c, d}},
        {l->EdtFiltrMiejsc, QStringLiteral("\u00A0\t"), {a, b, c, d}},
    };
    // Each case first clears all fields with SpdbtnZerowanie, so a field set by the previous case
    // cannot narrow this one.
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.field->objectName().toStdString() + " = '" + t.text.toStdString() + "'");
        l->SpdbtnZerowanie->click();
        idle();
        t.field->setText(t.text);
        // Typing alone filters nothing; only SpeedButton1 applies the fields and refills the list.
        l->SpeedButton1->click();
        idle();
        EXPECT_EQ(listedIds(), t.shown);
        // The count in the form's state follows the shown rows, not the stored cards.
        EXPECT_EQ(form->Stan().LiczbaKart, t.shown.size());
    }
    // Two fields at once must both pass.
    l->SpdbtnZerowanie->click();
    idle();
    l->EdtFiltrRodzaj->setText(QStringLiteral("most"));
    l->EdtFiltrKm->setText(QStringLiteral("12,5"));
    l->SpeedButton1->click();
    idle();
    // Only a has both a kind containing "most" and a km of exactly "12,5"; d has the km but is a
    // "kładka". So the fields combine with AND.
    EXPECT_EQ(listedIds(), QList<int>{a});
    // Clearing the filter does not refill; the next refresh shows everything.
    form->Cta(TStrona::TbiFiltr)->trigger();
    idle();
    l->SpdbtnZerowanie->click();
    idle();
    EXPECT_TRUE(l->EdtFiltrRodzaj->text().isEmpty());
    EXPECT_TRUE(l->EdtFiltrKm->text().isEmpty());
    // Clearing the fields leaves the list as it was, still only a.
    EXPECT_EQ(listedIds(), QList<int>{a});
    l->SpeedButton1->click();
    idle();
    EXPECT_EQ(listedIds(), (QList<int>{a, b, c, d}));
    // No dialog appears at any step, not even for the empty result of " 7".
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(UiTest, StartEndTogglesAndFocusesTheList)
{
    // Twelve default cards, enough that the first and last rows need not both be on screen.
    for (int i = 0; i < 12; ++i)
        card({});
    startSignedIn();
    TCardList* l = form->Obszar<TCardList>();
    // The button names the jump it will make next, so it reads "End" while the list is at the top.
    EXPECT_EQ(l->SpdbtnStartEnd->text(), QStringLiteral("End"));
    l->SpdbtnStartEnd->click();
    idle();
    EXPECT_EQ(l->SpdbtnStartEnd->text(), QStringLiteral("Start"));
    // The click gives the list the focus, so keyboard scrolling goes on from the row just reached.
    EXPECT_EQ(form->focusWidget(), l->LstvwToDos);
    const QRect last = l->LstvwToDos->visualRect(l->Model->index(11, 0));
    EXPECT_TRUE(l->LstvwToDos->viewport()->rect().intersects(last));
    l->SpdbtnStartEnd->click();
    idle();
    EXPECT_EQ(l->SpdbtnStartEnd->text(), QStringLiteral("End"));
    EXPECT_TRUE(l->LstvwToDos->viewport()->rect().intersects(l->LstvwToDos->visualRect(l->Model->index(0, 0))));
}

TEST_F(UiTest, OpeningACardFillsTheEditorAndThePositionBySeparator)
{
    TToDo c;
    // A CRLF inside Temat checks two things: the editor shows a plain newline, and reading the
    // card back returns the stored CRLF.
    c.Temat = QStringLiteral("Most\r\nna Wiśle");
    c.Jni = QStringLiteral("JN-1");
    c.Kiedy = QStringLiteral("01.02.2025");
    c.Czas = QStringLiteral("10:11:12");
    c.Droga = QStringLiteral("S7");
    c.Km = QStringLiteral("12,5");
    c.DrogaLok = QStringLiteral("L1");
    c.KmLok = QStringLiteral("0,3");
    c.Miejsc = QStringLiteral("Zwoleń");
    c.Szerok = QStringLiteral("50,87");
    c.Dlug = QStringLiteral("20,63");
    c.Inicjal = QStringLiteral("JK");
    c.Memo1 = QStringLiteral("opis");
    c.Rodzaj = QStringLiteral("MOST");
    c.Foto3 = QStringLiteral("1abc.jpg");
    // The three cards differ only in position: comma decimals, dot decimals, and a latitude that
    // is no number.
    const int comma = card(c);
    c.Szerok = QStringLiteral("50.87");
    c.Dlug = QStringLiteral("20.63");
    const int dot = card(c);
    c.Szerok = QStringLiteral("pięćdziesiąt");
    c.Dlug = QStringLiteral("20,63");
    const int bad = card(c);
    // Worked: 50,87 is 50° and 0.87·60 = 52.2', that is 52' plus 0.2·60 = 12". Likewise 20,63
    // gives 0.63·60 = 37.8', that is 37' plus 48". Both cards with a valid position must give this
    // same label.
    const QString label = QStringLiteral("GPS: [ 50°52'12.00\"N    20°37'48.00\"E ]");

    startSignedIn();
    TCardEditor* e = form->Obszar<TCardEditor>();
    // Opening is called directly with the card's id here; the last part of the test goes through a
    // real mouse click.
    form->Obszar<TCardList>()->LstvwToDosItemClick(comma);
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    // The session holds the id of the opened card; the delete test expects it to stay 0 while no
    // card is open.
    EXPECT_EQ(form->Shell().Sesja().Id(), comma);
    EXPECT_EQ(e->CzytajKarte().Temat, c.Temat);
    EXPECT_EQ(e->MemoTemat->toPlainText(), QStringLiteral("Most\nna Wiśle"));
    EXPECT_EQ(e->EdtMiejsc->text(), QStringLiteral("Zwoleń"));
    // Foto3 lands in EdtFoto[2], since the photo fields are indexed from 0.
    EXPECT_EQ(e->EdtFoto[2]->text(), QStringLiteral("1abc.jpg"));
    EXPECT_EQ(e->LblGPS->text(), label);
    // The card has a photo name, so GoToFoto is enabled.
    EXPECT_TRUE(form->Obszar<TCardList>()->SpdbtnGoToFoto->isEnabled());

    // Separator "2": dots become commas and the whole program reads commas from now on.
    SetProgramDecimalSeparator(QLatin1Char('.'));
    // The label is cleared so that matching text below can come only from this opening.
    e->LblGPS->clear();
    // The setting is given with spaces around "2" and still takes effect.
    form->Obszar<TSettingsPage>()->EdtSeparator->setText(QStringLiteral(" 2 "));
    form->Obszar<TCardList>()->LstvwToDosItemClick(dot);
    idle();
    EXPECT_EQ(e->LblGPS->text(), label);
    EXPECT_EQ(ProgramDecimalSeparator(), QLatin1Char(','));

    // Any other setting leaves the label as it was.
    form->Obszar<TSettingsPage>()->EdtSeparator->setText(QStringLiteral("3"));
    // A marker text that stays in the label unless opening rewrites it.
    e->LblGPS->setText(QStringLiteral("poprzednia"));
    form->Obszar<TCardList>()->LstvwToDosItemClick(comma);
    idle();
    EXPECT_EQ(e->LblGPS->text(), QStringLiteral("poprzednia"));
    // Neither separator setting shows a dialog.
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // A coordinate that is no number: the editor is shown, the error reported, the label kept.
    form->Obszar<TSettingsPage>()->EdtSeparator->setText(QStringLiteral("1"));
    form->Cta(TStrona::TbiList)->trigger();
    idle();
    // The row is looked up from the card's id, so the test does not assume a row order; the card
    // is then opened by a real mouse click on that row.
    form->Obszar<TCardList>()->ZaznaczWiersz(form->Obszar<TCardList>()->WierszKarty(bad));
    const QRect r = form->Obszar<TCardList>()->LstvwToDos->visualRect(form->Obszar<TCardList>()->Model->index(form->Obszar<TCardList>()->WierszKarty(bad), 0));
    QTest::mouseClick(form->Obszar<TCardList>()->LstvwToDos->viewport(), Qt::LeftButton, {}, r.center());
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Shell().Sesja().Id(), bad);
    // Exactly one dialog appears, an error naming the bad value, while the editor is still shown
    // and the label untouched.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Error);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("pięćdziesiąt"))) << dialogs.shown[0].Text.toStdString();
    EXPECT_EQ(e->LblGPS->text(), QStringLiteral("poprzednia"));
}

TEST_F(UiTest, DeleteGestureAsksForTheCardOfTheRow)
{
    TToDo withPhoto;
    // Only Foto2 is set, which is enough to refuse the delete.
    withPhoto.Foto2 = QStringLiteral("1abc.jpg");
    const int a = card({});
    const int b = card(withPhoto);
    const int c = card({});
    startSignedIn();
    TCardList* l = form->Obszar<TCardList>();

    // The Delete key on the selected row; the user answers No: the card stays stored.
    dialogs.answer(TModalResult::No);
    l->LstvwToDos->setFocus();
    // ZaznaczWiersz selects row 0, card a, so the Delete key has a row to act on.
    l->ZaznaczWiersz(0);
    QTest::keyClick(l->LstvwToDos, Qt::Key_Delete);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, QStringLiteral("Czy napewno chcesz wykasować  wybraną pozycję z chmury Azure ?"));
    EXPECT_EQ(dialogs.shown[0].Default, TMsgDlgBtn::Yes);
    // The delete gesture works on the list row and does not touch the card open in the editor.
    EXPECT_EQ(form->Shell().Sesja().Id(), 0);  // the editor's card is not touched
    EXPECT_EQ(listedIds(), (QList<int>{a, b, c}));  // a declined delete puts the row back at once
    EXPECT_EQ(storedIds(), (QList<int>{a, b, c}));

    // A card with an attachment is refused by its stored names, and its row comes back too.
    dialogs.clear();
    // UsunWierszGestem runs the gesture on row 1, card b, without a key press.
    l->UsunWierszGestem(1);
    idle();
    // The refusal is the only dialog; no question is asked before it.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text,
              QStringLiteral("Przed wykasowaniem pozycji usuń fotografie do niej przypisane ... ! pa, pa ..."));
    EXPECT_EQ(storedIds(), (QList<int>{a, b, c}));
    EXPECT_EQ(listedIds(), (QList<int>{a, b, c}));

    // Yes deletes the card and refills the list.
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    // Row 2 holds c. After Yes it is removed from storage and the list is refilled from storage.
    l->UsunWierszGestem(2);
    idle();
    EXPECT_EQ(storedIds(), (QList<int>{a, b}));
    EXPECT_EQ(listedIds(), (QList<int>{a, b}));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(dialogs.unscripted(), 0);
}
