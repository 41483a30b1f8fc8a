// Attachments: uploads of picked and dropped files, the photo send from the full view, blanking,
// the full-view fetch, work copies, saved photos, thumbnails, placeholders and zoom, against
// the emulator's container with a fake camera, file dialog and opener.
#include "AttachmentPages.h"
#include "AzureClient.h"
#include "Camera.h"
#include "FilePicker.h"
#include "ImageView.h"
#include "ErrorGuard.h"
#include "FakeHttpServer.h"
#include "Numbers.h"
#include "OpenWith.h"
#include "PhotoGps.h"
#include "PickedFile.h"
#include "ui_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// A plain single-colour w×h picture, used where only its size or colour matters.
QImage picture(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Encodes img in memory in the given format. Quality -1 keeps the writer's default, and a failed
// write leaves the array empty.
QByteArray encoded(const QImage& img, const char* format, int quality = -1)
{
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, format);
    w.setQuality(quality);
    w.write(img);
    return data;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Each test gets its own pictures, downloads and files folders, set as the platform's Pictures and
// Downloads. A fake camera, file picker and opener are installed for the test's lifetime. SetUp
// makes sure the attachment container exists on the emulator.
class AttachmentsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(pictures.isValid() && downloads.isValid() && files.isValid());
        platform.folders.FPictures = pictures.path();
        platform.folders.FDownloads = downloads.path();
        TAzureClient c(conn, apHTTPS, 30);
        TAzureResponseInfo info;
        // The container is created only when missing, so it is shared by every test in the run.
        if (!c.ExistsContainer(KontenerZalacznikow())) {
            ASSERT_TRUE(c.CreateContainer(KontenerZalacznikow(), bpaBlob, info)) << info.StatusMsg.toStdString();
        }
    }

    // Signed in as user 7 (screen set `typ`) with card `id` open in the editor.
    int openCard(TToDo c = {}, const QString& typ = QStringLiteral("1"))
    {
        // The user row is stored once per fixture. A second openCard in one test, after
        // form.reset(), reuses it with the first call's typ.
        if (!FUserStored)
            storeUser(user(7, QStringLiteral("100"), typ));
        FUserStored = true;
        settings(QStringLiteral("7"));
        c.Temat = c.Temat.isEmpty() ? QStringLiteral("Most na Wiśle") : c.Temat;
        const int id = card(c);
        start();
        form->Obszar<TCardList>()->LstvwToDosItemClick(id);
        idle();
        EXPECT_EQ(form->Shell().Sesja().Id(), id);
        // Ends on the attachment pages. The dialogs shown on the way there are cleared, so each
        // test counts only its own.
        form->Obszar<TAttachmentPages>()->GoToFotoZEdycjiClick();
        idle();
        dialogs.clear();
        return id;
    }
    QString localFile(const QString& name, const QByteArray& data)
    {
        const QString path = files.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    void putBlob(const QString& name, const QByteArray& data)
    {
        TAzureClient c(conn, apHTTPS, 30);
        // The buffer reads a copy, because QBuffer needs a non-const array.
        QByteArray copy = data;
        QBuffer b(&copy);
        b.open(QIODevice::ReadOnly);
        TAzureResponseInfo info;
        ASSERT_TRUE(c.UploadBlobNew(KontenerZalacznikow(), b, name, info)) << info.StatusMsg.toStdString();
    }
    QByteArray blob(const QString& name)
    {
        TAzureClient c(conn, apHTTPS, 30);
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        TAzureResponseInfo info;
        // An empty array stands for both a missing blob and an empty one.
        return c.DownloadBlob(KontenerZalacznikow(), name, info, b) ? b.data() : QByteArray();
        idle();
    }
    TToDo stored(int id)
    {
        TToDo c;
        EXPECT_TRUE(dm->ToDoRead(id, c));
        return c;
    }
    TAttachmentPages& pages() { return *form->Obszar<TAttachmentPages>(); }
    // The transfers' threads, then the card's silent save they asked for.
    void waitForThreads()
    {
        // Waits up to 20 s for WatkiWToku to reach 0. idle then lets the queued save run on the
        // window's thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages().WatkiWToku() == 0; }, 20000));
        idle();
    }
    QString thumbs() const { return pictures.path() + QStringLiteral("/MINIATURY"); }
    QString work() const { return downloads.path() + QStringLiteral("/INSTRUKCJA"); }
    QStringList messages() const { return dialogs.texts(TShownDialog::Message); }
    // Presses "Wyślij foto do chmury", answers Yes and waits for the send to finish.
    void sendPhoto(const QImage& img)
    {
        pages().UstawObraz(img);
        // The Yes answer is queued before the click, because the send asks for confirmation in a
        // modal dialog.
        dialogs.answer(TModalResult::Yes);
        pages().SpeedButton19->click();
        idle();
        waitForThreads();
    }

    bool FUserStored = false;
    QTemporaryDir pictures, downloads, files;
    TFakeCamera camera;
    TCameraInstaller cameraInstalled{&camera};
    TFakeFilePicker picker;
    TFilePickerInstaller pickerInstalled{&picker};
    TFakeOpenWith opener;
    TOpenWithInstaller openerInstalled{&opener};
};

// Each case picks a file into a slot. The stored name is "1", the kind's letter, 20 more
// characters and the lower-case extension. "Raport.PDF" in slot 3 gives "1R" plus 20 characters
// plus ".pdf", 26 characters in all.
TEST_F(AttachmentsTest, PickedFilesGoIntoThePressedSlotUnderANameByKind)
{
    struct Case {
        const char* file;
        int slot;
        const char* word;
        const char* ext;
        QChar idLetter;
    };
    const Case cases[] = {
        {"Raport.PDF", 3, "PDF", ".pdf", QLatin1Char('R')},
        {"Arkusz.XLSX", 2, "XLSX", ".xlsx", QLatin1Char('E')},
        {"stary.xls", 4, "XLS", ".xls", QLatin1Char('E')},
        {"Opis.Docx", 5, "DOCX", ".docx", QLatin1Char('W')},
        {"zdjęcie mostu.jpg", 6, "JPG", ".jpg", QLatin1Char('A')},
    };
    const int id = openCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.clear();
        // A photo must be one; documents are judged by their ending.
        const QByteArray data = c.idLetter == QLatin1Char('A') ? encoded(picture(8, 8, Qt::red), "JPG")
                                                               : QByteArray("treść ") + c.file;
        picker.answer(localFile(QString::fromUtf8(c.file), data));
        pages().PrzyciskZrob[c.slot - 1]->click();
        idle();
        const QString name = form->Obszar<TCardEditor>()->Zalacznik(c.slot);
        ASSERT_TRUE(name.startsWith(QStringLiteral("1") + c.idLetter)) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QLatin1String(c.ext)));
        EXPECT_EQ(name.size(), 1 + 21 + int(strlen(c.ext)));
        const QString base = name.left(name.size() - int(strlen(c.ext)));
        // The message ends with the stored name without its extension.
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Plik %1 Nr %2 wysłano do Azure !  ").arg(QLatin1String(c.word)).arg(c.slot) + base});
        EXPECT_EQ(blob(name), data);
        // The card is read back from the store, so the name was saved and not only shown.
        const QString s[6] = {stored(id).Foto1, stored(id).Foto2, stored(id).Foto3, stored(id).Foto4, stored(id).Foto5, stored(id).Foto6};
        EXPECT_EQ(s[c.slot - 1], name);
        EXPECT_FALSE(pages().PrzyciskZrob[c.slot - 1]->isEnabled());
        EXPECT_TRUE(pages().PrzyciskPokaz[c.slot - 1]->isEnabled());
        // Only a picked photo leaves a thumbnail, byte for byte.
        EXPECT_EQ(QFile::exists(thumbs() + QLatin1Char('/') + name), c.idLetter == QLatin1Char('A'));
        if (c.idLetter == QLatin1Char('A')) {
            EXPECT_EQ(fileBytes(thumbs() + QLatin1Char('/') + name), data);
        }
    }
    EXPECT_EQ(dialogs.unscripted(), 0);
}

// Slot 2 stays empty after a cancel, a .txt file and a .png that does not decode. The picker is
// asked each time with the attachment filter, and a real PNG finally fills the slot.
TEST_F(AttachmentsTest, PickingCancelledOrOfAnotherKindChangesNothing)
{
    const int id = openCard();
    picker.cancel();
    pages().PrzyciskZrob[1]->click();
    idle();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Operacja przerwana przez użytkownika ...")});
    // A kind no slot takes, and a ".png" that is no picture, are refused with their reason.
    for (const QString& plik : {QStringLiteral("notatka.txt"), QStringLiteral("rysunek.png")}) {
        SCOPED_TRACE(plik.toStdString());
        dialogs.clear();
        picker.answer(localFile(plik, "nie obraz"));
        pages().PrzyciskZrob[1]->click();
        idle();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_FALSE(messages()[0].contains(QLatin1String("wysłano"))) << messages()[0].toStdString();
    }
    EXPECT_TRUE(form->Obszar<TCardEditor>()->Zalacznik(2).isEmpty());
    EXPECT_TRUE(stored(id).Foto2.isEmpty());
    // Three picker calls: the cancel and the two refused files.
    ASSERT_EQ(picker.FZadania.size(), 3);
    EXPECT_EQ(picker.FZadania[0].Filtr, FiltrZalacznikow());
    EXPECT_TRUE(picker.FZadania[0].Filtr.contains(QStringLiteral("Wszystkie pliki")));
    EXPECT_EQ(picker.FZadania[0].IndeksFiltra, IndeksFiltraZalacznikow());

    // A real PNG goes up converted, under the slot's JPEG name.
    dialogs.clear();
    picker.answer(localFile(QStringLiteral("szkic.png"), encoded(picture(12, 9, Qt::blue), "PNG")));
    pages().PrzyciskZrob[1]->click();
    idle();
    const QString name = form->Obszar<TCardEditor>()->Zalacznik(2);
    ASSERT_TRUE(name.endsWith(QLatin1String(".jpg"))) << name.toStdString();
    // FF D8 opens every JPEG, so the PNG was re-encoded before it went up.
    EXPECT_TRUE(blob(name).startsWith("\xFF\xD8"));
    EXPECT_EQ(stored(id).Foto2, name);
}

TEST_F(AttachmentsTest, SlotOnePhotoOffersItsPlaceToACardWithoutOneAndWarnsWhenFar)
{
    // A card without coordinates: the photo's place is offered, and Yes stores it.
    TToDo bez;
    bez.Szerok = QStringLiteral("0");
    bez.Dlug = QStringLiteral("0");
    const int id = openCard(bez);
    const QString zdjecie = localFile(QStringLiteral("most.jpg"),
                                      ZdjecieZPolozeniem(picture(16, 12, Qt::gray), TPozycja{50.64548, 20.30441}));
    dialogs.answer(TModalResult::Yes);
    pages().UpuszczonoPlik(1, zdjecie);
    idle();
    // The upload message and the offer are the only two dialogs.
    ASSERT_EQ(dialogs.shown.size(), 2);  // sent, then the offer
    EXPECT_EQ(dialogs.shown[1].Kind, TShownDialog::Question);
    const TToDo s = stored(id);
    EXPECT_FALSE(s.Foto1.isEmpty());
    EXPECT_NEAR(StrToWspolrzedna(s.Szerok), 50.64548, 1e-5);
    EXPECT_NEAR(StrToWspolrzedna(s.Dlug), 20.30441, 1e-5);

    // A card 1,2 km from where the photo was taken is warned about and keeps its place.
    form.reset();
    dialogs.clear();
    TToDo daleko;
    // 50,65626 against the photo's 50,64548 is about 0,01078° of latitude, some 1,2 km, and the
    // longitude is the same.
    daleko.Szerok = QStringLiteral("50,65626");
    daleko.Dlug = QStringLiteral("20,30441");
    const int drugi = openCard(daleko);
    pages().UpuszczonoPlik(1, zdjecie);
    idle();
    // The upload message comes first, then the distance warning.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].contains(QStringLiteral("km"))) << messages()[1].toStdString();
    EXPECT_EQ(stored(drugi).Szerok, QStringLiteral("50,65626"));
    EXPECT_EQ(dialogs.unscripted(), 0);
}

TEST_F(AttachmentsTest, FailedUploadLeavesSlotAndCardAndShowsTheServiceText)
{
    // A key the service does not know: every upload is refused.
    config.Storage.AccountKey = QString::fromLatin1(QByteArray(64, 'x').toBase64());
    const int id = openCard();
    const TToDo before = stored(id);
    picker.answer(localFile(QStringLiteral("Raport.pdf"), "pdf"));
    pages().PrzyciskZrob[2]->click();
    idle();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_FALSE(messages()[0].isEmpty());
    EXPECT_FALSE(messages()[0].contains(QLatin1String("wysłano")));
    EXPECT_TRUE(form->Obszar<TCardEditor>()->Zalacznik(3).isEmpty());
    // The whole card equals its earlier read, so a failed upload saves nothing.
    EXPECT_EQ(stored(id), before);
    EXPECT_TRUE(pages().PrzyciskZrob[2]->isEnabled());
}

TEST_F(AttachmentsTest, UnreadablePickedFileIsReportedAndNothingSent)
{
    openCard();
    // The path names a file that was never written.
    picker.answer(files.path() + QStringLiteral("/brak.pdf"));
    pages().PrzyciskZrob[2]->click();
    idle();
    ASSERT_EQ(dialogs.texts(TShownDialog::Error).size(), 1);
    EXPECT_TRUE(form->Obszar<TCardEditor>()->Zalacznik(3).isEmpty());
}

TEST_F(AttachmentsTest, FileDroppedOnASlotRowGoesThroughThePickedFilePath)
{
    const int id = openCard();
    const QString path = localFile(QStringLiteral("Protokół.pdf"), "protokół");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QWidget* row = pages().WierszSlotu[3];
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter event must be accepted first, as in a real drag, before the drop is delivered.
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &drop);
    idle();
    const QString name = form->Obszar<TCardEditor>()->Zalacznik(4);
    ASSERT_TRUE(name.endsWith(QLatin1String(".pdf")));
    EXPECT_EQ(stored(id).Foto4, name);
    EXPECT_EQ(blob(name), QByteArray("protokół"));
    // NrPliku records the slot as a character: row index 3 is slot '4'.
    EXPECT_EQ(form->Stan().NrPliku, QLatin1Char('4'));
    // A filled slot takes no drop.
    QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &again);
    EXPECT_FALSE(again.isAccepted());
}

// Slot 1 with a reported position is stamped with it. Slot 1 without a position keeps the card's
// place and gets a note in the message. Slot 2 keeps the place either way.
TEST_F(AttachmentsTest, SentPhotoIsPngUnderJpgAndStampsSlotOneOnlyWithAReportedPosition)
{
    struct Case {
        int slot;
        bool position;
        bool stamped;
    };
    for (const Case c : {Case{1, true, true}, Case{1, false, false}, Case{2, true, false}}) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " position " << c.position);
        form.reset();
        dialogs.clear();
        TToDo k;
        k.Szerok = QStringLiteral("50,1");
        k.Dlug = QStringLiteral("20,2");
        const int id = openCard(k);
        // The position is written into the window's state directly rather than coming from a
        // sensor.
        form->Stan().GpsZgloszona = c.position;
        form->Stan().GpsSzerokosc = 52.123456789;
        form->Stan().GpsDlugosc = 21.5;
        pages().ChkFoto->setChecked(true);
        pages().PrzyciskZrob[c.slot - 1]->click();  // camera without a photo: the slot is chosen
        sendPhoto(picture(40, 30, Qt::red));
        const QString name = form->Obszar<TCardEditor>()->Zalacznik(c.slot);
        ASSERT_TRUE(name.startsWith(QLatin1String("1A")) && name.endsWith(QLatin1String(".jpg"))) << name.toStdString();
        const QString base = name.chopped(4);
        const QString note = QStringLiteral("\r\nBrak pozycji z czujnika lokalizacji: współrzędne karty nie zostały zmienione.");
        EXPECT_EQ(messages().value(0), QStringLiteral("Foto Nr %1 wysłano do Azure !  ").arg(c.slot) + base +
                                           (c.slot == 1 && !c.position ? note : QString()));
        EXPECT_EQ(pages().SpeedButton20->text(), base);
        const TToDo s = stored(id);
        EXPECT_EQ(c.slot == 1 ? s.Foto1 : s.Foto2, name);
        // Stored coordinates use a comma and eight decimals: 52.123456789 becomes "52,12345679"
        // and 21.5 becomes "21,50000000".
        EXPECT_EQ(s.Szerok, c.stamped ? QStringLiteral("52,12345679") : QStringLiteral("50,1"));
        EXPECT_EQ(s.Dlug, c.stamped ? QStringLiteral("21,50000000") : QStringLiteral("20,2"));
        const QByteArray data = blob(name);
        // The format follows the position, not the slot: JPEG with EXIF when a position was
        // reported, PNG under the .jpg name otherwise.
        if (c.position) {
            // A photo taken where the position is known carries it in its EXIF.
            ASSERT_TRUE(data.startsWith("\xFF\xD8")) << "sent as JPEG";
            const std::optional<TPozycja> gps = OdczytajGpsZDanych(data);
            ASSERT_TRUE(gps);
            EXPECT_NEAR(gps->Szerokosc, 52.123456789, 1e-5);  // EXIF keeps a few centimetres
            EXPECT_NEAR(gps->Dlugosc, 21.5, 1e-5);
        } else {
            EXPECT_TRUE(data.startsWith("\x89PNG")) << "sent as PNG";
        }
        EXPECT_TRUE(QFile::exists(thumbs() + QLatin1Char('/') + name));
        EXPECT_FALSE(pages().PrzyciskZrob[c.slot - 1]->isEnabled());
    }
}

// The send runs on a thread. Switching to another card, slot and picture before it ends must not
// change where its result goes.
TEST_F(AttachmentsTest, SendFinishingAfterAnotherCardWasOpenedWritesOnlyTheCardItWasSentFrom)
{
    TToDo a;
    a.Szerok = QStringLiteral("50,1");
    const int idA = openCard(a);
    TToDo b;
    b.Temat = QStringLiteral("Inna karta");
    b.Szerok = QStringLiteral("49,9");
    const int idB = card(b);
    form->Stan().GpsZgloszona = true;
    form->Stan().GpsSzerokosc = 52.5;
    pages().PrzyciskZrob[0]->click();
    idle();
    const QImage sent = picture(20, 20, Qt::blue);
    pages().UstawObraz(sent);
    dialogs.answer(TModalResult::Yes);
    pages().SpeedButton19->click();
    // Before the send ends: another card, another slot, another picture.
    form->Obszar<TCardList>()->LstvwToDosItemClick(idB);
    idle();
    // Slot '5' and a green picture make the state differ in every field a late send could wrongly
    // read.
    form->Stan().NrPliku = QLatin1Char('5');
    pages().UstawObraz(picture(20, 20, Qt::green));
    waitForThreads();
    const TToDo sa = stored(idA), sb = stored(idB);
    ASSERT_TRUE(sa.Foto1.endsWith(QLatin1String(".jpg")));
    // Card A gets the 52.5 reported when the send began, and card B keeps its own latitude.
    EXPECT_EQ(sa.Szerok, QStringLiteral("52,50000000"));
    EXPECT_EQ(sb.Foto1, QString());
    EXPECT_EQ(sb.Foto5, QString());
    EXPECT_EQ(sb.Szerok, QStringLiteral("49,9"));
    // The open editor shows card B, which has no slot 1 and keeps its latitude.
    EXPECT_EQ(form->Obszar<TCardEditor>()->Zalacznik(1), QString());
    EXPECT_EQ(form->Obszar<TCardEditor>()->EdtSzerok->text(), QStringLiteral("49,9"));
    ASSERT_EQ(messages().size(), 1);
    // The message names card A by its id padded to four digits, so id 7 reads "karcie nr 0007".
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("karcie nr %1").arg(idA, 4, 10, QLatin1Char('0'))));
    // Sent where the position was known: a JPEG, so the blue within its loss.
    const QColor kolor = ObrazZDanych(blob(sa.Foto1)).pixelColor(1, 1);
    // Blue above 240 with red and green below 16 allows for JPEG loss while still telling blue
    // from the later green.
    EXPECT_GT(kolor.blue(), 240);
    EXPECT_LT(std::max(kolor.red(), kolor.green()), 16);
}

TEST_F(AttachmentsTest, BlankingAsksThenOverwritesTheBlobWithTheTrashPicture)
{
    putBlob(QStringLiteral("1Astary.jpg"), encoded(picture(50, 50, Qt::red), "PNG"));
    TToDo k;
    k.Foto4 = QStringLiteral("1Astary.jpg");
    const int id = openCard(k);
    // No first: UsuwanyNr and UsuwanyPlik record what was about to be blanked, but the slot keeps
    // its name.
    dialogs.answer(TModalResult::No);
    pages().PrzyciskUsun[3]->click();
    idle();
    EXPECT_EQ(form->Stan().UsuwanyNr, 4);
    EXPECT_EQ(form->Stan().UsuwanyPlik, QStringLiteral("1Astary.jpg"));
    EXPECT_EQ(form->Obszar<TCardEditor>()->Zalacznik(4), QStringLiteral("1Astary.jpg"));
    dialogs.answer(TModalResult::Yes);
    pages().PrzyciskUsun[3]->click();
    idle();
    // The question at index 1 is the one from the second press, answered Yes.
    EXPECT_EQ(dialogs.texts(TShownDialog::Question).value(1), QStringLiteral("Czy napewno chcesz usunąć wybrane foto z chmury Azure ?"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Usunięto foto nr 4 z Azure !")});
    EXPECT_TRUE(form->Obszar<TCardEditor>()->Zalacznik(4).isEmpty());
    EXPECT_TRUE(stored(id).Foto4.isEmpty());
    EXPECT_TRUE(pages().PrzyciskZrob[3]->isEnabled());
    // The blob still exists under its old name, now holding a 100×100 picture instead of the 50×50
    // one.
    const QImage trash = ObrazZDanych(blob(QStringLiteral("1Astary.jpg")));
    EXPECT_EQ(trash.size(), QSize(100, 100));
}

TEST_F(AttachmentsTest, FullViewFetchShowsPngUnderJpgLabelsItAndWritesAQualityTenThumbnail)
{
    const QImage img = picture(64, 48, Qt::magenta);
    putBlob(QStringLiteral("1Afoto.jpg"), encoded(img, "PNG"));
    TToDo k;
    k.Foto2 = QStringLiteral("1Afoto.jpg");
    openCard(k);
    form->Obszar<TCardEditor>()->Button29->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiMiniatury));
    // The pixel at (90,95) of slot 2's tile is white while no thumbnail is stored.
    EXPECT_EQ(pages().Miniatura(2).pixel(90, 95), 0xFFFFFFFFu) << "no thumbnail on this device yet";
    QTest::mouseClick(pages().MiniaturaN[1], Qt::LeftButton);
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiFotoMax));
    // The label is the slot number, a dash, then the blob name.
    EXPECT_EQ(pages().SpeedButton20->text(), QStringLiteral("2-1Afoto.jpg"));
    // A fetched photo offers saving through SpdbtnPobierz, not sending through SpeedButton19.
    EXPECT_TRUE(pages().SpeedButton19->isHidden());
    EXPECT_FALSE(pages().SpdbtnPobierz->isHidden());
    EXPECT_EQ(pages().Obraz().size(), img.size());
    EXPECT_EQ(pages().Obraz().pixelColor(3, 3), QColor(Qt::magenta));
    // The thumbnail must equal the shown picture encoded here as JPEG at quality 10, byte for
    // byte.
    EXPECT_EQ(fileBytes(thumbs() + QStringLiteral("/1Afoto.jpg")), encoded(pages().Obraz(), "JPEG", 10));
    // Back goes to the thumbnails, now with this photo's thumbnail.
    pages().SpeedButton18->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiMiniatury));
    form->Obszar<TCardEditor>()->Button29->click();
    idle();
    // The same pixel is no longer white once the thumbnail exists.
    EXPECT_NE(pages().Miniatura(2).pixel(90, 95), 0xFFFFFFFFu);
    EXPECT_EQ(dialogs.shown.size(), 0);
}

TEST_F(AttachmentsTest, FailedFullViewFetchKeepsThePictureAndWritesNoThumbnail)
{
    openCard();
    const QImage before = picture(10, 10, Qt::yellow);
    pages().UstawObraz(before);
    // Asks for a blob that was never uploaded, into slot 3.
    pages().DownloadBlobFoto(QStringLiteral("1Abrak.jpg"), 3);
    idle();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(pages().Obraz(), before);
    EXPECT_FALSE(QFile::exists(thumbs() + QStringLiteral("/1Abrak.jpg")));
}

TEST_F(AttachmentsTest, ThumbnailsAreDecodedScaledAndDocumentsUsePlaceholders)
{
    // A 2048×2048 picture stored as its own thumbnail shows that tiles are scaled when they are
    // shown.
    const QImage big = picture(2048, 2048, Qt::darkGreen);
    TToDo k;
    k.Foto1 = QStringLiteral("1Aduze.jpg");
    k.Foto3 = QStringLiteral("1Rraport.PDF");
    k.Foto5 = QStringLiteral("1Epomiary.xlsx");
    openCard(k);
    QDir().mkpath(thumbs());
    QFile f(thumbs() + QStringLiteral("/1Aduze.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encoded(big, "JPEG", 10));
    f.close();
    form->Obszar<TSettingsPage>()->Button31->click();
    idle();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Załadowano mianiatury PDF ,XLSX, DOCX")});
    for (const char* p : {"PDF.jpg", "EXCEL.jpg", "WORD.jpg"}) {
        QImageReader r(thumbs() + QLatin1Char('/') + QLatin1String(p));
        EXPECT_EQ(r.format(), QByteArray("jpeg"));
        // Each document placeholder is a 512×512 JPEG.
        EXPECT_EQ(r.size(), QSize(512, 512));
    }
    form->Obszar<TCardEditor>()->Button29->click();
    idle();
    const QImage t1 = pages().Miniatura(1);
    // The photo's tile fits within 134×110 and fills the height, so this square picture becomes at
    // most 110 wide.
    EXPECT_TRUE(t1.width() <= 134 && t1.height() <= 110 && t1.height() == 110) << t1.width() << "x" << t1.height();
    EXPECT_EQ(pages().Miniatura(3).size(), pages().Miniatura(5).size());
    EXPECT_NE(pages().Miniatura(3), pages().Miniatura(5)) << "each kind its own placeholder";
    // An empty slot's tile is 183×190, unlike the filled ones.
    EXPECT_EQ(pages().Miniatura(2).size(), QSize(183, 190));
}

TEST_F(AttachmentsTest, DocumentPlaceholdersAreMadeWhenFirstNeededOnAFreshInstallation)
{
    TToDo k;
    k.Foto1 = QStringLiteral("1Rraport.pdf");
    k.Foto2 = QStringLiteral("1Earkusz.XLS");
    k.Foto4 = QStringLiteral("1Wopis.docx");
    openCard(k);
    // No placeholders yet, and a damaged one left by an interrupted write.
    QDir().mkpath(thumbs());
    QFile damaged(thumbs() + QStringLiteral("/WORD.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A file that starts like a JPEG but breaks off must be replaced, not shown.
    damaged.write("\xFF\xD8 urwany");
    damaged.close();
    ASSERT_FALSE(QFile::exists(thumbs() + QStringLiteral("/PDF.jpg")));
    form->Obszar<TCardEditor>()->Button29->click();
    idle();
    // Any dialog at all fails the test, reporting its kind and text.
    for (const TShownDialog& d : dialogs.shown)
        ADD_FAILURE() << d.Kind << ": " << d.Text.toStdString();
    for (const char* p : {"PDF.jpg", "EXCEL.jpg", "WORD.jpg"}) {
        QImageReader r(thumbs() + QLatin1Char('/') + QLatin1String(p));
        EXPECT_EQ(r.format(), QByteArray("jpeg")) << p;
        EXPECT_EQ(r.size(), QSize(512, 512)) << p;
    }
    for (int slot : {1, 2, 4})
        EXPECT_NE(pages().Miniatura(slot).size(), QSize(183, 190)) << "slot " << slot << " shows its placeholder";
    EXPECT_NE(pages().Miniatura(1), pages().Miniatura(4));
}

TEST_F(AttachmentsTest, ShowingDocumentsOpensTheWorkCopyOnceByEndingWithoutCase)
{
    putBlob(QStringLiteral("ABC.PDF"), "pdf-bytes");
    putBlob(QStringLiteral("1Ewykaz.xlsx"), "xlsx-bytes");
    putBlob(QStringLiteral("obraz.png"), "png");
    TToDo k;
    k.Foto1 = QStringLiteral("ABC.PDF");
    k.Foto2 = QStringLiteral("1Ewykaz.xlsx");
    k.Foto3 = QStringLiteral("obraz.png");
    openCard(k);
    for (int slot : {1, 2, 3}) {
        pages().PrzyciskPokaz[slot - 1]->click();
        idle();
        waitForThreads();
    }
    // Each document opens once, from the work folder, under its blob name. The ending is matched
    // without case, so "ABC.PDF" counts as a PDF. The .png slot opens nothing and leaves no work
    // copy.
    EXPECT_EQ(opener.FOpened, (QStringList{work() + QStringLiteral("/ABC.PDF"), work() + QStringLiteral("/1Ewykaz.xlsx")}));
    EXPECT_EQ(fileBytes(work() + QStringLiteral("/1Ewykaz.xlsx")), QByteArray("xlsx-bytes"));
    EXPECT_FALSE(QFile::exists(work() + QStringLiteral("/obraz.png")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(AttachmentsTest, AFileNoApplicationTakesIsNamedAndItsFolderOffered)
{
    putBlob(QStringLiteral("1Rraport.pdf"), "pdf-bytes");
    putBlob(QStringLiteral("1Afoto.jpg"), encoded(picture(8, 8, Qt::red), "PNG"));
    TToDo k;
    k.Foto1 = QStringLiteral("1Rraport.pdf");
    k.Foto2 = QStringLiteral("1Afoto.jpg");
    openCard(k);
    // FAccept false makes the opener report that no application took the file.
    opener.FAccept = false;
    const QString folder = QDir::toNativeSeparators(work());
    auto question = [&](const char* file) {
        return QStringLiteral("Nie ma programu, który otworzy plik %1.\r\nCzy pokazać folder %2, w którym jest ten plik?")
            .arg(QLatin1String(file), folder);
    };
    // A document (fetched on a thread): Yes shows the work copy's folder.
    dialogs.answer(TModalResult::Yes);
    pages().PrzyciskPokaz[0]->click();
    waitForThreads();
    idle();
    EXPECT_EQ(dialogs.texts(TShownDialog::Question), QStringList{question("1Rraport.pdf")});
    // Yes shows the folder of the work copy through FShown, not through FOpened.
    EXPECT_EQ(opener.FShown, QStringList{work() + QStringLiteral("/1Rraport.pdf")});
    // A photo: No shows nothing.
    dialogs.answer(TModalResult::No);
    pages().PrzyciskPokaz[1]->click();
    idle();
    EXPECT_EQ(dialogs.texts(TShownDialog::Question).value(1), question("1Afoto.jpg"));
    EXPECT_EQ(opener.FShown.size(), 1);
    // A folder nothing can show is named, so the user can go there.
    opener.FFolderAccept = false;
    dialogs.answer(TModalResult::Yes);
    pages().PrzyciskPokaz[1]->click();
    idle();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nie udało się pokazać folderu %1.").arg(folder)});
    // Three open attempts: the document once and the photo twice.
    EXPECT_EQ(opener.FOpened.size(), 3);
    EXPECT_EQ(dialogs.unscripted(), 0);
}

TEST_F(AttachmentsTest, MissingBlobIsReportedWithItsStatusAndWritesNoFile)
{
    TToDo k;
    k.Foto1 = QStringLiteral("1Rbrak.pdf");
    k.Foto2 = QStringLiteral("1Abrak.jpg");
    openCard(k);
    // An earlier work copy of that name stays as it was.
    QDir().mkpath(work());
    QFile old(work() + QStringLiteral("/1Abrak.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    // The first press needs waitForThreads; the photo fetch finishes within its click.
    pages().PrzyciskPokaz[0]->click();  // document: fetched on a worker thread
    waitForThreads();
    pages().PrzyciskPokaz[1]->click();  // photo: fetched by the window
    ASSERT_EQ(messages().size(), 2);
    for (const QString& m : messages())
        EXPECT_TRUE(m.contains(QLatin1String("404"))) << m.toStdString();
    EXPECT_FALSE(QFile::exists(work() + QStringLiteral("/1Rbrak.pdf")));
    // The failed fetch leaves the earlier work copy untouched.
    EXPECT_EQ(fileBytes(work() + QStringLiteral("/1Abrak.jpg")), QByteArray("earlier"));
    EXPECT_TRUE(opener.FOpened.isEmpty());
    // Saving a photo that is not in the container writes nothing either.
    pages().SpeedButton20->setText(QStringLiteral("2-1Abrak.jpg"));
    dialogs.answer(TModalResult::Yes);
    pages().SpdbtnPobierz->click();
    idle();
    // The day's folder holds no file after the failed save.
    EXPECT_TRUE(QDir(pictures.path() + QStringLiteral("/ZRM_2025-03-05")).entryList(QDir::Files).isEmpty());
}

TEST_F(AttachmentsTest, PhotosSavedOnOneDayShareTheDaysFolder)
{
    putBlob(QStringLiteral("1Apierwsze.jpg"), "jeden");
    putBlob(QStringLiteral("1Adrugie.jpg"), "dwa");
    openCard();
    // The first photo is saved twice, yet the folder lists it once, so a repeat save makes no
    // second file.
    for (const QString& label : {QStringLiteral("1-1Apierwsze.jpg"), QStringLiteral("2-1Adrugie.jpg"), QStringLiteral("1-1Apierwsze.jpg")}) {
        pages().SpeedButton20->setText(label);
        dialogs.answer(TModalResult::Yes);
        pages().SpdbtnPobierz->click();
        idle();
    }
    const QString day = pictures.path() + QStringLiteral("/ZRM_2025-03-05");
    EXPECT_EQ(QDir(day).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("1Adrugie.jpg"), QStringLiteral("1Apierwsze.jpg")}));
    // The second message names the full path of the saved file.
    EXPECT_EQ(messages().value(1), QStringLiteral("Pobrano foto: ") + day + QStringLiteral("/1Adrugie.jpg"));
    // The save question's default button is No.
    EXPECT_EQ(dialogs.shown[0].Default, TMsgDlgBtn::No);
}

TEST_F(AttachmentsTest, SlotNamesThatLeadOutOfTheFolderAreRefusedBeforeAnyFileIsWritten)
{
    // Each would be written outside the work folder if taken as a file name.
    putBlob(QStringLiteral("zwykła nazwa ąę.pdf"), "ok");
    // Parent steps, both slash kinds, a drive prefix, a control character, blanks only, a reserved
    // device name and a wildcard.
    const QStringList refused = {QStringLiteral("../poza.pdf"), QStringLiteral("a/b.pdf"), QStringLiteral("..\\poza.pdf"),
                                 QStringLiteral("C:poza.pdf"), QStringLiteral("zly\x01.pdf"), QStringLiteral("   "),
                                 QStringLiteral("nul.jpg"), QStringLiteral("co?.pdf")};
    TToDo k;
    k.Foto1 = QStringLiteral("zwykła nazwa ąę.pdf");
    openCard(k);
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        dialogs.clear();
        EXPECT_FALSE(PowodOdmowyNazwy(name).isEmpty());
        // Both the document fetch and the photo save are tried for every name, and each must show
        // one error.
        RunGuarded([&] { pages().DownloadBlobPlik(name); });
        idle();
        pages().SpeedButton20->setText(QStringLiteral("1-") + name);
        RunGuarded([&] { pages().PobierzFoto(); });
        idle();
        EXPECT_EQ(dialogs.texts(TShownDialog::Error).size(), 2);
    }
    // The work folder stays empty, and nothing lands beside it or in the source folder.
    EXPECT_TRUE(QDir(work()).isEmpty());
    EXPECT_FALSE(QFile::exists(downloads.path() + QStringLiteral("/poza.pdf")));
    EXPECT_FALSE(QDir(files.path()).exists(QStringLiteral("poza.pdf")));
    // Names close to the refused ones stay allowed: brackets and spaces, a stem like "console",
    // and non-ASCII letters.
    for (const char* plain : {"1A20251104093012345117.jpg", "Raport (kopia) 2.pdf", "console.pdf", "Łódź.docx"})
        EXPECT_TRUE(PowodOdmowyNazwy(QString::fromUtf8(plain)).isEmpty()) << plain;
    dialogs.clear();
    pages().PrzyciskPokaz[0]->click();
    idle();
    waitForThreads();
    EXPECT_EQ(opener.FOpened, QStringList{work() + QStringLiteral("/zwykła nazwa ąę.pdf")});
}

TEST_F(AttachmentsTest, TakingAPhotoAsksTheQualitysResolutionAndOpensTheFullViewToSend)
{
    openCard();
    EXPECT_FALSE(pages().ChkFoto->isChecked()) << "from the editor the slots start in file mode";
    EXPECT_EQ(pages().PrzyciskZrob[1]->text(), QStringLiteral("Pobierz Plik2"));
    EXPECT_EQ(pages().PrzyciskZrob[0]->text(), QStringLiteral("Zrób Foto 1"));
    form->Obszar<TSettingsPage>()->EdtJakoscFoto->setText(QStringLiteral("2"));
    camera.FZdjecie = picture(30, 30, Qt::cyan);
    pages().PrzyciskZrob[0]->click();  // slot 1 takes a photo even in file mode
    ASSERT_EQ(camera.FZadania.size(), 1);
    // Quality "2" asks the camera for 1024×1024. The table below maps "1" to 640, "3" to 2048, and
    // anything else, empty included, to 1024.
    EXPECT_EQ(camera.FZadania[0].Rozdzielczosc, QSize(1024, 1024));
    EXPECT_TRUE(picker.FZadania.isEmpty());
    // A taken photo opens the full view with sending shown and saving hidden.
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiFotoMax));
    EXPECT_FALSE(pages().SpeedButton19->isHidden());
    EXPECT_TRUE(pages().SpdbtnPobierz->isHidden());
    EXPECT_EQ(pages().Obraz().pixelColor(0, 0), QColor(Qt::cyan));
    // SpeedButton17 leaves the full view for the slot page.
    pages().SpeedButton17->click();
    idle();
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiFoto));

    for (const auto& [quality, side] :
         std::initializer_list<std::pair<const char*, int>>{{"1", 640}, {"3", 2048}, {"", 1024}, {"x", 1024}})
        EXPECT_EQ(RozdzielczoscFoto(QLatin1String(quality)), QSize(side, side)) << quality;

    // Without a camera, photo mode of slots 2 to 6 says so (slot 1 then takes a file).
    camera.FDostepny = false;
    pages().ChkFoto->setChecked(true);
    pages().PrzyciskZrob[1]->click();
    idle();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This device does not support the camera service")});
}

TEST_F(AttachmentsTest, SlotOneTakesAFileByPickerOrDropWhereThereIsNoCamera)
{
    camera.FDostepny = false;
    const int id = openCard();
    // Without a camera, the check box does not change slot 1's button text.
    pages().ChkFoto->setChecked(true);  // photo mode changes nothing for slot 1 without a camera
    form->Cta(TStrona::TbiFoto)->trigger();
    idle();
    EXPECT_EQ(pages().PrzyciskZrob[0]->text(), QStringLiteral("Pobierz Plik1"));
    const QByteArray photo = encoded(picture(40, 30, Qt::darkRed), "JPEG");
    picker.answer(localFile(QStringLiteral("z telefonu.jpg"), photo));
    pages().PrzyciskZrob[0]->click();
    idle();
    EXPECT_TRUE(camera.FZadania.isEmpty());
    ASSERT_EQ(picker.FZadania.size(), 1);
    const QString name = stored(id).Foto1;
    ASSERT_TRUE(name.endsWith(QLatin1String(".jpg"))) << name.toStdString();
    EXPECT_EQ(blob(name), photo);
    EXPECT_EQ(messages().value(0), QStringLiteral("Plik JPG Nr 1 wysłano do Azure !  ") + name.chopped(4));

    // Emptied again, the slot's row takes a dropped file too.
    sesja().UstawSlot(1, QString());
    pages().UstawPrzyciskiFoto();
    const QString pdf = localFile(QStringLiteral("Protokół.pdf"), "protokół");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(pdf)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pages().WierszSlotu[0], &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pages().WierszSlotu[0], &drop);
    idle();
    EXPECT_TRUE(stored(id).Foto1.endsWith(QLatin1String(".pdf")));

    // With a camera back, slot 1 takes a photo again, whatever the mode.
    camera.FDostepny = true;
    // Slot 1's text is checked with the box unchecked, so the photo label comes from the camera,
    // not the mode.
    pages().ChkFoto->setChecked(false);
    EXPECT_EQ(pages().PrzyciskZrob[0]->text(), QStringLiteral("Zrób Foto 1"));
}

TEST_F(AttachmentsTest, SlotButtonsFollowTheSlotNames)
{
    TToDo k;
    k.Foto1 = QStringLiteral("1Ajeden.jpg");
    k.Foto3 = QStringLiteral("1Rtrzy.pdf");
    // Three spaces count as empty: only slots 1 and 3 are filled. Zrob is enabled just for empty
    // slots, Pokaz and Usun just for filled ones.
    k.Foto4 = QStringLiteral("   ");
    openCard(k);
    for (int n = 1; n <= 6; ++n) {
        const bool filled = n == 1 || n == 3;
        EXPECT_EQ(pages().PrzyciskZrob[n - 1]->isEnabled(), !filled) << n;
        EXPECT_EQ(pages().PrzyciskPokaz[n - 1]->isEnabled(), filled) << n;
        EXPECT_EQ(pages().PrzyciskUsun[n - 1]->isEnabled(), filled) << n;
    }
}

TEST_F(AttachmentsTest, ZoomNeverGoesBelowTenPixelsAndKeepsItsCentre)
{
    openCard();
    form->Cta(TStrona::TbiFotoMax)->trigger();
    idle();
    // A fixed window size makes the fitted size the same on every run.
    form->resize(372, 660);
    QApplication::processEvents();
    TObrazWidok* img = pages().Img_Blob;
    const QPointF centre = QRectF(img->geometry()).center();
    const QSize start = img->size();
    EXPECT_EQ(start, pages().ObszarObrazu->viewport()->size()) << "fitted to the view";
    auto gesture = [&](bool begin, bool end, int distance) {
        TGestZoom g;
        g.Poczatek = begin;
        g.Koniec = end;
        g.Dystans = distance;
        g.Miejsce = img->mapTo(form.get(), img->rect().center());
        pages().Img_BlobGesture(g);
    };
    gesture(true, false, 300);
    // The size changes by the difference from the last distance: 340 - 300 grows both sides by 40.
    gesture(false, false, 340);  // grows by 40
    EXPECT_EQ(img->size(), start + QSize(40, 40));
    EXPECT_NEAR(QRectF(img->geometry()).center().x(), centre.x(), 1.0);
    // A drop of 5000 would take the size below zero. It stops at 10×10, and the centre stays.
    gesture(false, false, 300 - 5000);  // shrinks by far more than its size
    EXPECT_EQ(img->size(), QSize(10, 10));
    EXPECT_NEAR(QRectF(img->geometry()).center().y(), centre.y(), 1.0);
    gesture(false, true, -4700);
    // A new gesture starts from its own first distance.
    gesture(true, false, 20);
    // The first event of a gesture only records its distance; it does not resize.
    EXPECT_EQ(pages().OstatniDystans(), 20);
    gesture(false, false, 30);
    // From 10×10, 30 - 20 grows it by 10 to 20×20.
    EXPECT_EQ(img->size(), QSize(20, 20));
    // Outside the picture nothing happens.
    TGestZoom away;
    away.Miejsce = QPoint(1, 1);
    // A gesture outside the picture leaves OstatniDystans at 30 and the size as it was.
    away.Dystans = 999;
    pages().Img_BlobGesture(away);
    EXPECT_EQ(pages().OstatniDystans(), 30);
    // Ctrl with the wheel zooms through the same steps.
    QWheelEvent wheel(QPointF(5, 5), img->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(img, &wheel);
    // One wheel notch of 120 with Ctrl grows 20×20 to 60×60, a step of 40 like the first gesture.
    EXPECT_EQ(img->size(), QSize(60, 60));
}

TEST_F(AttachmentsTest, EachPhotoOpensFittedAndAZoomedOnePansByDragAndScrollBars)
{
    openCard();
    form->Cta(TStrona::TbiFotoMax)->trigger();
    idle();
    form->resize(372, 660);
    QApplication::processEvents();
    QScrollArea* area = pages().ObszarObrazu;
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    TObrazWidok* img = pages().Img_Blob;
    auto zoom = [&](int by) {
        TGestZoom g;
        g.Miejsce = area->viewport()->mapTo(form.get(), area->viewport()->rect().center());
        g.Poczatek = true;
        pages().Img_BlobGesture(g);
        g.Poczatek = false;
        g.Dystans = by;
        pages().Img_BlobGesture(g);
        QApplication::processEvents();
    };
    // The previous photo was zoomed in.
    pages().UstawObraz(picture(100, 100, Qt::blue));
    // The 100×100 picture is zoomed first, to show that the next photo does not inherit that zoom.
    zoom(600);
    ASSERT_GT(h->maximum(), 0);

    // A 4000×3000 photo, red on the left, green on the right, opens whole.
    QImage photo = picture(4000, 3000, Qt::red);
    // The right half is painted green.
    QPainter(&photo).fillRect(2000, 0, 2000, 3000, Qt::green);
    pages().UstawObraz(photo);
    QApplication::processEvents();
    EXPECT_EQ(img->size(), area->viewport()->size());
    EXPECT_EQ(h->maximum(), 0);
    EXPECT_EQ(v->maximum(), 0);
    const QImage shown = area->viewport()->grab().toImage();
    const int y = shown.height() / 2;
    // Pixels near the left and right edges of the view at mid-height show both halves, so the
    // whole width is in view.
    EXPECT_EQ(shown.pixelColor(2, y), QColor(Qt::red)) << "the left edge is in view";
    EXPECT_EQ(shown.pixelColor(shown.width() - 3, y), QColor(Qt::green)) << "and the right one";

    // Zoomed in, a drag moves the view the other way, as far as the picture reaches.
    zoom(2000);
    ASSERT_GT(h->maximum(), 200);
    ASSERT_GT(v->maximum(), 100);
    const int h0 = h->value(), v0 = v->value();
    const QPoint at = img->mapFromGlobal(area->viewport()->mapToGlobal(area->viewport()->rect().center()));
    auto mouse = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(img->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(img, &e);
    };
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    const QPoint globalStart = img->mapToGlobal(at);
    // Only the global position moves, by (-100,-50). The view must scroll by +100 and +50, the
    // opposite way.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(globalStart - QPoint(100, 50)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(img, &move);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h->value(), h0 + 100);
    EXPECT_EQ(v->value(), v0 + 50);
    // The scroll bars reach both edges.
    h->setValue(0);
    // At 0 the picture's left edge meets the viewport's. At the maximum its right edge meets the
    // viewport's last pixel.
    EXPECT_EQ(img->x(), 0);
    h->setValue(h->maximum());
    EXPECT_EQ(img->geometry().right(), area->viewport()->width() - 1);

    // The next photo opens fitted again.
    pages().UstawObraz(picture(30, 20, Qt::cyan));
    QApplication::processEvents();
    EXPECT_EQ(img->size(), area->viewport()->size());
    EXPECT_EQ(h->maximum(), 0);
}

TEST_F(AttachmentsTest, LongTransfersShowProgressWhileTheWindowKeepsRunning)
{
    openCard();
    // 8 MiB of 'p' makes the upload long enough for the bar to appear.
    const QString path = localFile(QStringLiteral("duzy.pdf"), QByteArray(8 << 20, 'p'));
    bool barSeen = false;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // The 1 ms timer fires only while the window's event loop runs during the click, so ticks
        // above 0 shows the upload does not block it.
        barSeen = barSeen || pages().Postep[0]->isVisible();
    });
    form->Cta(TStrona::TbiFoto)->trigger();
    idle();
    QApplication::processEvents();
    timer.start(1);
    picker.answer(path);
    pages().PrzyciskZrob[2]->click();
    idle();
    timer.stop();
    EXPECT_TRUE(barSeen);
    EXPECT_GT(ticks, 0) << "the window's loop ran during the upload";
    // The bar is hidden again once the upload is done.
    EXPECT_FALSE(pages().Postep[0]->isVisible());
    EXPECT_TRUE(form->Obszar<TCardEditor>()->Zalacznik(3).endsWith(QLatin1String(".pdf")));
}

TEST_F(AttachmentsTest, AnulujEndsAStalledUploadAndLeavesTheCardAsItWas)
{
    // A blob service that takes the upload and then says nothing, as on a dead field link.
    FakeHttpServer milczacy([](const FakeHttpServer::Request&) {
        FakeHttpServer::Reply r;
        // Each request gets a stream that stalls, so the upload never gets a reply.
        r.stream = [](FakeHttpServer::Stream& s) { s.stall(); };
        return r;
    });
    config.Storage.BlobEndpoint = TestSupport::ScriptedBlobConnection(milczacy.port()).BlobEndpoint;
    const int id = openCard();
    const TToDo przed = stored(id);
    form->Cta(TStrona::TbiFoto)->trigger();
    QElapsedTimer odAnuluj;
    bool widocznyPrzycisk = false;
    // Half a second in, the timer checks that Anuluj is shown, then presses it. The click below
    // returns only after the transfer ends.
    QTimer::singleShot(500, [&] {
        widocznyPrzycisk = pages().PrzyciskAnuluj[0]->isVisible();
        odAnuluj.start();
        pages().PrzyciskAnuluj[0]->click();
    });
    picker.answer(localFile(QStringLiteral("Protokół.pdf"), "protokół"));
    pages().PrzyciskZrob[2]->click();
    // An invalid timer means the click returned before the single-shot timer fired.
    ASSERT_TRUE(odAnuluj.isValid()) << "the transfer ended before it could be cancelled";
    EXPECT_TRUE(widocznyPrzycisk);
    // The stall limit alone would hold it for half a minute.
    EXPECT_LT(odAnuluj.elapsed(), 5000);
    idle();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Przerwano przesyłanie na Twoje życzenie: karta pozostała bez zmian.")});
    EXPECT_TRUE(form->Obszar<TCardEditor>()->Zalacznik(3).isEmpty());
    // The whole card equals its read from before the upload, so a cancelled transfer saves
    // nothing.
    EXPECT_EQ(stored(id), przed);
    EXPECT_FALSE(pages().PrzyciskAnuluj[0]->isVisible());
}
