// Live position, map pages and share actions of the window: the location source and the share
// sheet are scripted fakes, the maps service is a loopback server that records each request.
#include "ui_fixture.h"

#include "AttachmentPages.h"
#include "Browser.h"
#include "DictionaryPages.h"
#include "FakeHttpServer.h"
#include "Location.h"
#include "MapPages.h"
#include "PlatformError.h"
#include "QtBrowser.h"
#include "QtLocation.h"
#include "ShareSheet.h"
#include "ShareText.h"
#include "Sharing.h"

#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWebEngineView>

// gtest calls this overload to print QString values in failure messages, as quoted UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// These are the texts the window shows in two cases: a map asked for without coordinates, and a
// refused location permission.
const QString kBrak = QStringLiteral("Brak współrzędnych dla tej lokalizacji ... zrób coś z tym !!!");
const QString kOdmowa = QStringLiteral("Cannot use GPS because the required permission has not been granted");
// A line of 55 dashes frames the shared descriptions and dictionary entries.
const QString D(55, QLatin1Char('-'));

// The browsers as the program's module makes them, linked in here so the tests can read them.
class TTestBrowsers final : public IBrowserFactory {
public:
    // Each call makes a new view with no parent, and the caller becomes its owner.
    QWidget* NowaPrzegladarka() override { return new QWebEngineView; }
};

}  // namespace

class MapShareTest : public UiTest {
protected:
    // The Chromium flags are set before UiTest::SetUp builds the window, and only when the
    // environment gives none, so flags set outside the test win.
    void SetUp() override
    {
        // Chromium as root needs no sandbox; no background traffic to outside hosts.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                    "--no-sandbox --disable-gpu --disable-background-networking --disable-component-update");
        UiTest::SetUp();
        // Map navigations go to the loopback server, so `maps` records every request the window
        // makes.
        config.MapsHost = QStringLiteral("http://127.0.0.1:%1").arg(maps.port());
    }

    // Builds a card with fixed fields and the given coordinates as typed text, with comma
    // decimals. It stores the card through card() and returns its id.
    int demoCard(const QString& szer, const QString& dl)
    {
        TToDo c;
        c.Temat = QStringLiteral("Most na rzece\nstan dobry");
        c.Jni = QStringLiteral("JNI 30010007");
        c.Droga = QStringLiteral("DK7");
        c.Km = QStringLiteral("112+450");
        c.Miejsc = QStringLiteral("Jędrzejów");
        c.Rodzaj = QStringLiteral("most");
        c.Szerok = szer;
        c.Dlug = dl;
        c.Memo1 = QStringLiteral("Zarysowania płyty.\r\nKapy do naprawy.");
        return card(c);
    }
    void open(int id)
    {
        // Opens the card through the list's click handler, as a user would. idle() then lets the
        // queued events settle.
        form->Obszar<TCardList>()->LstvwToDosItemClick(id);
        idle();
    }

    // The dictionary editor's fields by their names, as a user finds them on the screen.
    QWidget* zrmField(const char* name)
    {
        // Looked up by object name within the dictionary editor page only. A missing name fails
        // the test and returns null.
        QWidget* w = form->Strona(TStrona::TbiZRMEdit)->findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString zrm(const char* name)
    {
        QWidget* w = zrmField(name);
        // The field is a QLineEdit; any other field is taken as a QPlainTextEdit.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
    }
    void setZrm(const char* name, const QString& text)
    {
        QWidget* w = zrmField(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else
            qobject_cast<QPlainTextEdit*>(w)->setPlainText(text);
    }

    // Waits until the maps server has been asked for `target`.
    bool requested(const QString& target)
    {
        // Polls the server's request log for up to 20000 ms. A target is the request's raw path
        // together with its query.
        return QTest::qWaitFor(
            [&] {
                for (const FakeHttpServer::Request& r : maps.requests())
                    if (QString::fromLatin1(r.target) == target)
                        return true;
                return false;
            },
            20000);
    }
    // The browser shows the maps server's `path` once its navigation has gone through.
    ::testing::AssertionResult shows(QWebEngineView* v, const QString& path) const
    {
        // The expected URL is compared fully encoded, so escapes such as %2C and + must match
        // exactly.
        const QString expected = host() + path;
        // A view deleted since a QPointer was passed in arrives here as null and reads as an empty
        // URL.
        auto current = [v] { return v ? v->url().toString(QUrl::FullyEncoded) : QString(); };
        if (QTest::qWaitFor([&] { return current() == expected; }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows " << current().toStdString() << ", not " << expected.toStdString();
    }
    QString host() const { return config.MapsHost; }
    QWebEngineView* zrmView() const { return qobject_cast<QWebEngineView*>(form->Obszar<TMapPages>()->PrzegladarkaGPSZRM); }

    // Keeps only the dialogs of one kind, in the order they were shown.
    QList<TShownDialog> shown(TShownDialog::TKind kind) const
    {
        QList<TShownDialog> out;
        for (const TShownDialog& d : dialogs.shown)
            if (d.Kind == kind)
                out << d;
        return out;
    }

    // Every request gets the same small HTML page, so a navigation succeeds whatever path it asks
    // for.
    FakeHttpServer maps{[](const FakeHttpServer::Request&) {
        FakeHttpServer::Reply r;
        r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        r.body = "<html><body><h1>Mapa</h1></body></html>";
        return r;
    }};
    TFakeLocation location;
    TFakeShareSheet sheet;
    TTestBrowsers browsers;
    // The installer is declared after `browsers`, so it is constructed after the factory it
    // installs and destroyed before it.
    TBrowserFactoryInstaller browsersInstalled{&browsers};
};

TEST_F(MapShareTest, NoPositionSourceShowsNothingAndAsksNothing)
{
    startSignedIn();
    open(demoCard(QStringLiteral("50,87301"), QStringLiteral("20,6279")));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_TRUE(form->Obszar<TCardList>()->LblGPSMy->text().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(form->Stan().GpsZgloszona);
}

TEST_F(MapShareTest, LivePositionAfterTheGrantedRequest)
{
    TLocationInstaller installed(&location);
    startSignedIn();
    const int id = demoCard(QStringLiteral("50,87301"), QStringLiteral("20,6279"));
    // The source is not active yet, so this position is dropped and the window records nothing.
    location.zglos(1, 1);  // inactive: dropped
    EXPECT_FALSE(form->Stan().GpsZgloszona);
    open(id);
    // Opening the card turned the source on. No position has come yet, so the label is still
    // empty.
    ASSERT_TRUE(location.Aktywny());
    EXPECT_TRUE(form->Obszar<TCardList>()->LblGPSMy->text().isEmpty());
    location.zglos(50.87301, 20.6279);
    // The degrees are converted to degrees, minutes and seconds. For latitude, 0.87301 × 60 =
    // 52.3806′ and 0.3806 × 60 = 22.84″. For longitude, 0.6279 × 60 = 37.674′ and 0.674 × 60 =
    // 40.44″. The two parts are separated by CR.
    EXPECT_EQ(form->Obszar<TCardList>()->LblGPSMy->text(), QString::fromUtf16(u"50°52'22.84\"N\r20°37'40.44\"E"));
    EXPECT_DOUBLE_EQ(form->Stan().GpsSzerokosc, 50.87301);
    EXPECT_DOUBLE_EQ(form->Stan().GpsDlugosc, 20.6279);
    EXPECT_TRUE(form->Stan().GpsZgloszona);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MapShareTest, RefusedPermissionIsReportedAndAskedAgainOnTheNextOpening)
{
    TLocationInstaller installed(&location);
    // There is one scripted reply for each request, and each opening asks again. The first three
    // replies are each reported with kOdmowa and leave the source off. Only the fourth, a single
    // grant, activates it.
    location.FOdpowiedzi = {{TStatusUprawnienia::Odmowa},
                            {TStatusUprawnienia::Przyznane, TStatusUprawnienia::Przyznane},
                            {TStatusUprawnienia::OdmowaNaStale},
                            {TStatusUprawnienia::Przyznane}};
    startSignedIn();
    const int id = demoCard(QStringLiteral("50,5"), QStringLiteral("21"));
    for (int i = 1; i <= 3; ++i) {
        open(id);
        EXPECT_FALSE(location.Aktywny()) << i;
        ASSERT_EQ(shown(TShownDialog::Message).size(), i);
        EXPECT_EQ(dialogs.shown.last().Text, kOdmowa);
    }
    open(id);
    // All four openings asked, including the one after the refusal marked permanent.
    EXPECT_EQ(location.FPytania, 4);
    EXPECT_TRUE(location.Aktywny());
    EXPECT_EQ(shown(TShownDialog::Message).size(), 3);
}

TEST_F(MapShareTest, CardMapWithoutCoordinatesStaysOnTheEditor)
{
    startSignedIn();
    open(demoCard(QStringLiteral("50,87301"), QStringLiteral("20,6279")));
    // A latitude of blanks counts as no coordinate.
    form->Obszar<TCardEditor>()->EdtSzerok->setText(QStringLiteral("   "));
    form->Obszar<TCardEditor>()->SpeedButton8->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, kBrak);
    // No browser is created when the map is refused.
    EXPECT_EQ(form->Obszar<TMapPages>()->PrzegladarkaGPS, nullptr);
}

TEST_F(MapShareTest, CardMapNavigatesTheNewestBrowserByTheChooser)
{
    startSignedIn();
    open(demoCard(QStringLiteral("50,87301"), QStringLiteral("20,6279")));
    // The comma in "50,87301" becomes a dot, and the pair is joined by a comma and a blank,
    // encoded as %2C+. Only the search view adds hl=pl.
    const QString search = QStringLiteral("/maps/search/?api=1&query=50.87301%2C+20.6279&hl=pl");
    const QString pano = QStringLiteral("/maps/@?api=1&map_action=pano&viewpoint=50.87301%2C+20.6279");
    const QString sat = QStringLiteral("/maps/@?api=1&map_action=map&center=50.87301%2C+20.6279&basemap=satellite");

    form->Obszar<TCardEditor>()->SpeedButton8->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiGPS));
    // The chooser starts on index 0, the search map.
    EXPECT_EQ(form->Obszar<TMapPages>()->cmbMapType->currentIndex(), 0);
    // A QPointer lets the test see later whether this view has been deleted.
    QPointer<QWebEngineView> first = qobject_cast<QWebEngineView*>(form->Obszar<TMapPages>()->PrzegladarkaGPS);
    ASSERT_TRUE(first);
    EXPECT_TRUE(shows(first, search));
    EXPECT_TRUE(requested(search));

    // Changing the chooser sends the same browser to the panorama view, with no new view made.
    form->Obszar<TMapPages>()->cmbMapType->setCurrentIndex(1);
    EXPECT_TRUE(shows(first, pano));
    EXPECT_TRUE(requested(pano));

    // Shown again from the editor: a new browser replaces the first, and the chooser drives it.
    form->Obszar<TMapPages>()->SpeedButton22->click();
    idle();
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    form->Obszar<TCardEditor>()->SpeedButton8->click();
    idle();
    QWebEngineView* second = qobject_cast<QWebEngineView*>(form->Obszar<TMapPages>()->PrzegladarkaGPS);
    // The first view has been deleted, and the new view is the only browser left on the page.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(form->Strona(TStrona::TbiGPS)->findChildren<QWebEngineView*>(), QList<QWebEngineView*>{second});
    EXPECT_TRUE(shows(second, search));
    form->Obszar<TMapPages>()->cmbMapType->setCurrentIndex(2);
    EXPECT_TRUE(shows(second, sat));
    EXPECT_TRUE(requested(sat));
    EXPECT_TRUE(second->isVisible());
    // No request ever combined the panorama view with the hl=pl language parameter.
    for (const FakeHttpServer::Request& r : maps.requests())
        EXPECT_FALSE(r.target.contains("hl=pl") && r.target.contains("pano")) << r.target.constData();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MapShareTest, DictionaryMapKeepsItsChooserAndTakesTheCardsCoordinates)
{
    startSignedIn();
    // "Pobierz GPS": a card without a place ("0", empty, no number) keeps the typed coordinates
    // and says there is no position.
    const QString brakPozycji =
        QStringLiteral("Brak pozycji: karta nie ma współrzędnych, więc współrzędne obiektu nie zostały zmienione.");
    // A latitude of "0" counts as no place, even though the longitude has a value.
    open(demoCard(QStringLiteral("0"), QStringLiteral("20,6279")));
    setZrm("edtSzerGeogrZRM", QStringLiteral("50,1"));
    setZrm("edtDlugGeogrZRM", QStringLiteral("20,1"));
    form->Obszar<TDictionaryPages>()->SpeedButton45->click();
    idle();
    EXPECT_EQ(zrm("edtSzerGeogrZRM"), QStringLiteral("50,1"));
    EXPECT_EQ(zrm("edtDlugGeogrZRM"), QStringLiteral("20,1"));
    EXPECT_EQ(dialogs.texts(TShownDialog::Message), QStringList{brakPozycji});
    dialogs.clear();
    open(demoCard(QStringLiteral("50,5"), QStringLiteral("21,25")));
    form->Obszar<TCardEditor>()->EdtDlug->setText(QStringLiteral("21.25 "));  // copied as it is, blank and all
    form->Obszar<TDictionaryPages>()->SpeedButton45->click();
    idle();
    // The latitude keeps its comma: the card's text is copied, not converted.
    EXPECT_EQ(zrm("edtSzerGeogrZRM"), QStringLiteral("50,5"));
    EXPECT_EQ(zrm("edtDlugGeogrZRM"), QStringLiteral("21.25 "));
    // The trailing blank is removed by hand before the map is asked for.
    setZrm("edtDlugGeogrZRM", QStringLiteral("21.25"));

    // Triggering the page's action switches to the dictionary editor.
    form->Cta(TStrona::TbiZRMEdit)->trigger();
    idle();
    // From here on, the spy counts index changes of the dictionary map's chooser.
    QSignalSpy changes(form->Obszar<TMapPages>()->cmbMapType2, &QComboBox::currentIndexChanged);
    form->Obszar<TDictionaryPages>()->SpeedButton49->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiGPSZRM));
    EXPECT_EQ(changes.size(), 1);  // from no selection to "Mapa"
    const QString search = QStringLiteral("/maps/search/?api=1&query=50.5%2C+21.25&hl=pl");
    EXPECT_TRUE(shows(zrmView(), search));
    EXPECT_TRUE(requested(search));

    // Shown again with "Mapa" still chosen: the chooser does not change and is not reset.
    form->Obszar<TMapPages>()->SpeedButton50->click();
    idle();
    form->Obszar<TDictionaryPages>()->SpeedButton49->click();
    idle();
    EXPECT_EQ(changes.size(), 1);
    // Showing the map again reuses the one browser rather than adding a second.
    EXPECT_EQ(form->Strona(TStrona::TbiGPSZRM)->findChildren<QWebEngineView*>().size(), 1);
    form->Obszar<TMapPages>()->cmbMapType2->setCurrentIndex(1);
    EXPECT_TRUE(shows(zrmView(), QStringLiteral("/maps/@?api=1&map_action=pano&viewpoint=50.5%2C+21.25")));

    // With "Street View" chosen, showing the map again switches back to "Mapa".
    form->Obszar<TMapPages>()->SpeedButton50->click();
    idle();
    form->Obszar<TDictionaryPages>()->SpeedButton49->click();
    idle();
    // Two more changes: the user's switch to Street View, then the window's switch back to "Mapa",
    // which makes 1 + 1 + 1 = 3.
    EXPECT_EQ(changes.size(), 3);
    EXPECT_TRUE(shows(zrmView(), search));

    // A new card has empty coordinates: the typed ones stay.
    form->Obszar<TCardEditor>()->ActAdd();
    idle();
    dialogs.clear();
    form->Obszar<TDictionaryPages>()->SpeedButton45->click();
    idle();
    EXPECT_EQ(zrm("edtSzerGeogrZRM"), QStringLiteral("50,5"));
    EXPECT_EQ(zrm("edtDlugGeogrZRM"), QStringLiteral("21.25"));
    EXPECT_EQ(dialogs.texts(TShownDialog::Message), QStringList{brakPozycji});
    // An entry without coordinates: the map is refused.
    setZrm("edtSzerGeogrZRM", QString());
    setZrm("edtDlugGeogrZRM", QString());
    form->Cta(TStrona::TbiZRMEdit)->trigger();
    idle();
    form->Obszar<TDictionaryPages>()->SpeedButton49->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiZRMEdit));
    EXPECT_EQ(dialogs.shown.last().Text, kBrak);
}

TEST_F(MapShareTest, HostileCoordinatesCannotLeaveTheMapsService)
{
    startSignedIn();
    form->Cta(TStrona::TbiZRMEdit)->trigger();
    idle();
    // Passed in raw, '#' would start a fragment, "&hl=en" would add a parameter and "/../" would
    // change the path.
    setZrm("edtSzerGeogrZRM", QStringLiteral("50#x"));
    setZrm("edtDlugGeogrZRM", QStringLiteral("20&hl=en /../../evil?"));
    form->Obszar<TDictionaryPages>()->SpeedButton49->click();
    idle();
    QWebEngineView* v = zrmView();
    ASSERT_TRUE(v);
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->url().isEmpty(); }, 20000));
    const QUrl u = v->url();
    // Scheme, host and port stay those of the maps server.
    EXPECT_EQ(u.toString(QUrl::RemovePath | QUrl::RemoveQuery), host());
    EXPECT_EQ(u.path(), QStringLiteral("/maps/search/"));
    EXPECT_TRUE(u.fragment().isEmpty());
    EXPECT_TRUE(u.query(QUrl::FullyEncoded).endsWith(QStringLiteral("&hl=pl")));
    // Exactly two '&' separate the three parameters api, query and hl, so the typed '&' has been
    // encoded inside the query value.
    EXPECT_EQ(u.query(QUrl::FullyEncoded).count(QLatin1Char('&')), 2);
}

TEST_F(MapShareTest, CardDescriptionAndPictureShares)
{
    startSignedIn();
    open(demoCard(QStringLiteral("50,87301"), QStringLiteral("20,6279")));
    // Typing a dot decimal here shows that dots are read as well as commas.
    form->Obszar<TCardEditor>()->EdtSzerok->setText(QStringLiteral("50.87301"));  // written by another device
    form->Obszar<TCardEditor>()->SpeedButton7->click();
    idle();
    ASSERT_EQ(sheet.FUdostepnione.size(), 1);
    const QString karta = sheet.FUdostepnione[0].Tekst;
    QStringList l = karta.split(QStringLiteral("\r\n"));
    // Splitting on CR LF gives 19 pieces, the last empty after the final CR LF.
    ASSERT_EQ(l.size(), 19);
    // Each line of the two-line subject is quoted, and the quoted lines are joined by a comma.
    EXPECT_EQ(l[1], QStringLiteral("[Temat   ] \"Most na rzece\",\"stan dobry\""));
    EXPECT_EQ(l[5], QStringLiteral("[JNI     ] JNI 30010007"));
    EXPECT_EQ(l[12], QStringLiteral("[Inicjały] ") + form->Obszar<TCardEditor>()->EdtInicjal->text());
    EXPECT_EQ(l[13], QString::fromUtf16(u"[Szer.geogr] 50°52'22.84\" N"));
    EXPECT_EQ(l[15], QStringLiteral("[Szer.geogr] 50.87301 N"));
    EXPECT_TRUE(sheet.FUdostepnione[0].Obraz.isNull());

    // Each share holds only what its page holds now: the full view its picture, no earlier text.
    QImage zdjecie(40, 30, QImage::Format_RGB32);
    zdjecie.fill(Qt::red);
    form->Obszar<TAttachmentPages>()->UstawObraz(zdjecie);
    form->Cta(TStrona::TbiFotoMax)->trigger();
    idle();
    form->Obszar<TAttachmentPages>()->SpeedButton25->click();
    idle();
    ASSERT_EQ(sheet.FUdostepnione.size(), 2);
    // The full-view share carries the picture alone, with no text left over from the card share.
    EXPECT_TRUE(sheet.FUdostepnione[1].Tekst.isEmpty());
    EXPECT_EQ(sheet.FUdostepnione[1].Obraz.size(), QSize(40, 30));

    // The description page shares the description alone.
    form->Cta(TStrona::TbiMemo)->trigger();
    idle();
    form->Obszar<TCardEditor>()->SpeedButton12->click();
    idle();
    ASSERT_EQ(sheet.FUdostepnione.size(), 3);
    // The description's CR LF lines become quoted pieces joined by commas, between two dash lines.
    EXPECT_EQ(sheet.FUdostepnione[2].Tekst,
              D + QStringLiteral("\r\n[Opis   ] \"Zarysowania płyty.\",\"Kapy do naprawy.\"\r\n") + D + QStringLiteral("\r\n"));
    EXPECT_TRUE(sheet.FUdostepnione[2].Obraz.isNull());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MapShareTest, UnsavedCardIsNotShared)
{
    startSignedIn();
    // Coordinates of "0" still share, written as 0°0'0.00".
    open(demoCard(QStringLiteral("0"), QStringLiteral("0")));
    form->Obszar<TCardEditor>()->SpeedButton7->click();
    idle();
    ASSERT_EQ(sheet.FUdostepnione.size(), 1);
    EXPECT_TRUE(sheet.FUdostepnione[0].Tekst.contains(QString::fromUtf16(u"[Szer.geogr] 0°0'0.00\" N\r\n")));

    form->Obszar<TCardEditor>()->ActAdd();
    idle();
    form->Obszar<TCardEditor>()->SpeedButton7->click();
    idle();
    // The new unsaved card reaches no share: the count stays at 1 and an Error dialog is shown
    // instead.
    EXPECT_EQ(sheet.FUdostepnione.size(), 1);
    ASSERT_EQ(shown(TShownDialog::Error).size(), 1);
    EXPECT_TRUE(shown(TShownDialog::Error)[0].Text.contains(QStringLiteral("nie ma jeszcze współrzędnych")));
}

TEST_F(MapShareTest, DictionaryEntryShare)
{
    startSignedIn();
    form->Cta(TStrona::TbiZRMEdit)->trigger();
    idle();
    setZrm("edtJniZRM", QStringLiteral("JNI 30010007"));
    setZrm("edtKonstrukcjaZRM", QStringLiteral("płyta\nbelki"));
    setZrm("edtNazObiektZRM", QStringLiteral("most w m. Jędrzejów"));
    setZrm("edtSzerGeogrZRM", QStringLiteral("50,64521"));
    // An empty longitude still yields a full entry of 21 lines.
    setZrm("edtDlugGeogrZRM", QString());
    form->Obszar<TDictionaryPages>()->SpeedButton35->click();
    idle();
    ASSERT_EQ(sheet.FUdostepnione.size(), 1);
    QStringList l = sheet.FUdostepnione[0].Tekst.split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 22);  // 21 lines and the empty rest after the last CR LF
    EXPECT_EQ(l[0], QStringLiteral("[JNI     ] JNI 30010007"));
    EXPECT_EQ(l[11], QStringLiteral("[Konstrukcja] płyta,belki"));
    EXPECT_EQ(l[19], QStringLiteral("[Nazwa obiekt] \"most w m. Jędrzejów\""));
    EXPECT_EQ(l[20], D);
    EXPECT_TRUE(sheet.FUdostepnione[0].Obraz.isNull());
}

TEST(QtLocationSource, ReplaysTheDemoTrackAndAnswersWithoutAPermissionService)
{
    // The Qt source replays this NMEA log. It is reset to empty at the end so later tests start
    // without one.
    UstawPlikNmea(QStringLiteral(AZRM_SOURCE_DIR "/scripts/demo_track.nmea"));
    TQtLocation source;
    QList<QList<TStatusUprawnienia>> answers;
    source.PoprosOUprawnienia([&](const QList<TStatusUprawnienia>& a) { answers << a; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 5000));
    // With no permission service present, the request is answered with a single grant.
    EXPECT_EQ(answers, (QList<QList<TStatusUprawnienia>>{{TStatusUprawnienia::Przyznane}}));

    QList<TPozycja> reports;
    source.Aktywuj([&](const TPozycja&, const TPozycja& nowa) { reports << nowa; });
    // A second Aktywuj on a running source must not start another replay; if it did, this callback
    // would fail the test.
    source.Aktywuj([&](const TPozycja&, const TPozycja&) { ADD_FAILURE() << "started twice"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() >= 2; }, 10000));
    EXPECT_NEAR(reports[0].Szerokosc, 50.86012, 1e-6);
    EXPECT_NEAR(reports[0].Dlugosc, 20.65230, 1e-6);
    EXPECT_GT(reports[1].Szerokosc, reports[0].Szerokosc);
    UstawPlikNmea(QString());
}

namespace {
// A sentence with its checksum, as a receiver writes it.
QByteArray zdanieNmea(const QByteArray& body)
{
    // The checksum XORs every byte between '$' and '*' and is written as two upper-case hex
    // digits. rightJustified pads a value such as 0xA to "0A".
    char x = 0;
    for (const char c : body)
        x ^= c;
    return '$' + body + '*' + QByteArray::number(static_cast<uchar>(x), 16).toUpper().rightJustified(2, '0') + "\r\n";
}
}  // namespace

TEST(QtLocationSource, ReplaysOffTheWindowsThreadAndRefusesSignedFields)
{
    // A signed southern latitude that the parser would report as north, then a long run of one
    // timestamp (read in one go by the replay), then a sound southern position.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trasa.nmea"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The latitude field carries its own minus sign as well as the S hemisphere letter.
    f.write(zdanieNmea("GPRMC,100000.00,A,-5052.000,S,02039.1380,E,5.8,21.0,121226,,,A"));
    const QByteArray jeden = zdanieNmea("GPRMC,100001.00,A,3351.4080,S,15112.9180,E,0.0,0.0,121226,,,A");
    // There are 20000 copies of one fix, all with the same timestamp.
    for (int i = 0; i < 20000; ++i)
        f.write(jeden);
    // The final fix moves to the W hemisphere, so its longitude must come out negative.
    f.write(zdanieNmea("GPRMC,100002.00,A,3351.4080,S,15112.9180,W,0.0,0.0,121226,,,A"));
    f.close();

    UstawPlikNmea(path);
    TQtLocation source;
    QList<TPozycja> reports;
    QList<QThread*> threads;
    source.Aktywuj([&](const TPozycja&, const TPozycja& nowa) {
        reports << nowa;
        threads << QThread::currentThread();
    });
    // The log is read by a thread of the source's own, not the caller's.
    const QList<QThread*> own = source.findChildren<QThread*>();
    ASSERT_EQ(own.size(), 1);
    EXPECT_NE(own[0], QThread::currentThread());
    // The wait ends at the first report with a negative longitude, which can only be the final W
    // fix.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty() && reports.last().Dlugosc < 0; }, 15000));
    for (const TPozycja& p : reports)
        EXPECT_LT(p.Szerokosc, 0) << "a signed field was replayed as the other hemisphere";
    // 3351.4080 means 33° plus 51.408′, and 51.408 / 60 = 0.8568, giving −33.8568 for S.
    // 15112.9180 means 151° plus 12.918 / 60 = 0.2153, giving −151.2153 for W.
    EXPECT_NEAR(reports.first().Szerokosc, -33.8568, 1e-4);
    EXPECT_NEAR(reports.last().Dlugosc, -151.2153, 1e-4);
    for (QThread* t : threads)
        EXPECT_EQ(t, QThread::currentThread());  // reports reach the window's thread
    UstawPlikNmea(QString());
}

TEST(QtLocationSource, MissingTrackFileReportsNothing)
{
    // The track file does not exist. The source still becomes active but never reports.
    UstawPlikNmea(QStringLiteral("/nonexistent/track.nmea"));
    TQtLocation source;
    bool reported = false;
    source.Aktywuj([&](const TPozycja&, const TPozycja&) { reported = true; });
    // One pass of the event loop gives any queued report the chance to arrive.
    QCoreApplication::processEvents();
    EXPECT_TRUE(source.Aktywny());
    EXPECT_FALSE(reported);
    UstawPlikNmea(QString());
}

TEST(QtBrowserModule, MakesBrowsersOrSaysWhyNot)
{
    // The module is loaded from the build directory, so a browser can be created.
    TQtBrowserFactory module(QStringLiteral(AZRM_BINARY_DIR));
    std::unique_ptr<QWidget> view(module.NowaPrzegladarka());
    EXPECT_TRUE(qobject_cast<QWebEngineView*>(view.get()));

    TQtBrowserFactory missing(QStringLiteral("/nonexistent"));
    try {
        // Anything returned is deleted, and the FAIL below marks the test as failed.
        delete missing.NowaPrzegladarka();
        FAIL() << "made a browser without its module";
    } catch (const TPlatformError& e) {
        // The error message starts with a fixed text, whatever detail follows.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Nie można uruchomić przeglądarki map")));
    }
}
