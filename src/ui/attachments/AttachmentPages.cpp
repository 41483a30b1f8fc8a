/*
 * Builds three pages: the six attachment slots of the open card, a full view of one picture, and a
 * two-column thumbnail grid. It binds them into the shell's navigation, actions and card session.
 * FShell.Stan carries the shared state between steps: where the slot page was entered from,
 * whether the full view was reached from a slot or a thumbnail, and which slot a take, pick or
 * delete applies to. Sending a file checks its kind, uploads it by extension, then for slot 1
 * compares the photo's location with the card's. Send-state markers are read in the background and
 * applied only to slots still holding the same name. The event filter handles fitting, panning,
 * pinch and Ctrl-wheel zoom, thumbnail clicks and file drops on slot rows.
 */
#include "AttachmentPages.h"

#include "Camera.h"
#include "CardSession.h"
#include "Dialogs.h"
#include "FilePicker.h"
#include "Handlers.h"
#include "ImageView.h"
#include "OpenFile.h"
#include "OutboxTexts.h"
#include "PhotoGps.h"
#include "PickedFile.h"
#include "Geo.h"
#include "Page.h"
#include "Platform.h"
#include "PlatformError.h"
#include "SendMarks.h"
#include "Shell.h"
#include "WorkQueue.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryFile>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

// The picture inside a thumbnail is scaled to 134×110 within a 183×190 label.
constexpr QSize kRozmiarMiniatury(134, 110);
constexpr QSize kPoleMiniatury(183, 190);
constexpr QSize kObrazNaStart(372, 564);  // until the view has a size of its own

QProgressBar* pasekPostepu(const QString& name)
{
    // The bar starts hidden, with no text and a height of at most 8 px.
    auto* p = new QProgressBar;
    p->setObjectName(name);
    p->setTextVisible(false);
    p->setMaximumHeight(8);
    p->hide();
    return p;
}

// "Anuluj" beside a page's progress bar, shown while the page waits on a transfer.
QPushButton* przyciskAnuluj(int nr)
{
    // The object names run Anuluj0 to Anuluj2, matching the Postep index on the same page.
    auto* b = PrzyciskStrony(QStringLiteral("Anuluj"), QStringLiteral("Anuluj%1").arg(nr));
    b->hide();
    return b;
}

QHBoxLayout* wierszPostepu(QProgressBar* pasek, QPushButton* anuluj)
{
    auto* l = new QHBoxLayout;
    // With no margins, the row adds no height beyond its bar and button, and the bar takes all the
    // stretch.
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pasek, 1);
    l->addWidget(anuluj);
    return l;
}

// A device without a camera service (or with none installed) takes files into slot 1.
bool jestAparat()
{
    // A platform error while asking counts as "no camera", so callers never see it.
    try {
        return Camera().available();
    } catch (const TPlatformError&) {
        return false;
    }
}

QPixmap bialaMiniatura()
{
    QPixmap p(kPoleMiniatury);
    p.fill(QColor::fromRgba(0xFFFFFFFF));
    return p;
}

// The one local file a drag from the file manager carries, or empty.
QString plikZPrzeciagania(const QMimeData* mime)
{
    // Exactly one URL that is a local path is accepted. Two files, or a remote link, give an empty
    // result.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return {};
    const QString path = mime->urls().first().toLocalFile();
    // A dropped folder is not a file, so it also gives an empty result.
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

TAttachmentPages::TAttachmentPages(TShell& shell, QObject* parent) : QObject(parent), FShell(shell)
{
    FKosz = ObrazKosza();

    TbiFoto = new TPage(QStringLiteral("TbiFoto"), QStringLiteral("Wykaz Foto"), true);
    // The page's title label doubles as the toolbar label. ActLblFotoToolBar later fills it with
    // the card's subject.
    LblFotoToolBar = TbiFoto->Tytul;
    LblFotoToolBar->setObjectName(QStringLiteral("LblFotoToolBar"));
    SpeedButton4 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton4"), QStringLiteral("Wstecz"));
    TbiFoto->GornyPasek->dodajLewy(SpeedButton4);
    SpeedButton16 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton16"), QStringLiteral("Wstecz"));
    TbiFoto->DolnyPasek->dodajLewy(SpeedButton16);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(6, 6, 6, 6);
    for (int n = 1; n <= 6; ++n) {
        // Each slot gets three button names in sequence: slot 1 uses Button2, 3 and 4; slot 6 uses
        // Button17, 18 and 19.
        const int base = 2 + 3 * (n - 1);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("WierszSlotu%1").arg(n));
        // Rows take drops, which eventFilter accepts or refuses per slot.
        row->setAcceptDrops(true);
        row->installEventFilter(this);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 2, 0, 2);
        PrzyciskZrob[n - 1] = PrzyciskStrony(QStringLiteral("Zrób Foto %1").arg(n), QStringLiteral("Button%1").arg(base));
        PrzyciskPokaz[n - 1] = PrzyciskStrony(QStringLiteral("Pokaż Plik %1").arg(n), QStringLiteral("Button%1").arg(base + 1));
        PrzyciskUsun[n - 1] = PrzyciskStrony(QStringLiteral("Usuń Plik %1").arg(n), QStringLiteral("Button%1").arg(base + 2));
        // The Tag holds the slot number, which PrzyciskUsunClick copies into UsuwanyNr.
        PrzyciskUsun[n - 1]->setProperty("Tag", n);
        rl->addWidget(PrzyciskZrob[n - 1]);
        rl->addWidget(PrzyciskPokaz[n - 1]);
        rl->addWidget(PrzyciskUsun[n - 1]);
        ZnakSlotu[n - 1] = new QLabel;
        ZnakSlotu[n - 1]->setObjectName(QStringLiteral("ZnakSlotu%1").arg(n));
        ZnakSlotu[n - 1]->setFixedSize(18, 18);
        ZnakSlotu[n - 1]->setAlignment(Qt::AlignCenter);
        // The send-state marks only make sense with a local copy to read states from, so they are
        // hidden without one.
        ZnakSlotu[n - 1]->setVisible(FShell.Kopia() != nullptr);
        rl->addWidget(ZnakSlotu[n - 1]);
        rows->addWidget(row);
        WierszSlotu[n - 1] = row;
        // n is captured by value, so each slot's handlers keep their own number.
        NaKlik(PrzyciskZrob[n - 1], this, [this, n] { PrzyciskZrobClick(n); });
        NaKlik(PrzyciskPokaz[n - 1], this, [this, n] { PrzyciskPokazClick(n); });
        NaKlik(PrzyciskUsun[n - 1], this, [this, n] { PrzyciskUsunClick(n); });
    }
    ChkFoto = new QCheckBox(QStringLiteral("Zrób Foto"));
    ChkFoto->setObjectName(QStringLiteral("ChkFoto"));
    // This is checked before the toggled connection below, so it fires no ChkFotoChange. The
    // labels set above already read "Zrób Foto".
    ChkFoto->setChecked(true);
    rows->addWidget(ChkFoto);
    TbiFoto->CialoUklad->addLayout(rows);
    Postep[0] = pasekPostepu(QStringLiteral("ProgressBarFoto"));
    // Index 0 is the slot page's bar and button, 1 the full view's, 2 the thumbnails'.
    TbiFoto->CialoUklad->addLayout(wierszPostepu(Postep[0], PrzyciskAnuluj[0] = przyciskAnuluj(0)));
    TbiFoto->CialoUklad->addStretch(1);
    connect(ChkFoto, &QCheckBox::toggled, this, [this] { ChkFotoChange(); });

    TbiFotoMax = new TPage(QStringLiteral("TbiFotoMax"), QString(), true);
    SpeedButton17 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton17"), QStringLiteral("Wstecz"));
    SpdbtnPobierz = PrzyciskOpisany(QStringLiteral("Pobierz"), QStringLiteral("SpdbtnPobierz"));
    SpeedButton19 = PrzyciskOpisany(QStringLiteral("Wyślij foto do chmury"), QStringLiteral("SpeedButton19"));
    SpeedButton25 = PrzyciskIkona(TIkona::Udostepnij, QStringLiteral("SpeedButton25"), QStringLiteral("Udostępnij"));
    TbiFotoMax->GornyPasek->dodajLewy(SpeedButton17);
    TbiFotoMax->GornyPasek->dodajLewy(SpdbtnPobierz);
    TbiFotoMax->GornyPasek->dodajLewy(SpeedButton19);
    TbiFotoMax->GornyPasek->dodajPrawy(SpeedButton25);
    SpeedButton18 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton18"), QStringLiteral("Wstecz"));
    // This starts with no text. Its label is what the share button passes as the third value.
    SpeedButton20 = PrzyciskOpisany(QString(), QStringLiteral("SpeedButton20"));
    TbiFotoMax->DolnyPasek->dodajLewy(SpeedButton18);
    TbiFotoMax->DolnyPasek->dodajSrodek(SpeedButton20);
    Postep[1] = pasekPostepu(QStringLiteral("ProgressBarFotoMax"));
    TbiFotoMax->CialoUklad->addLayout(wierszPostepu(Postep[1], PrzyciskAnuluj[1] = przyciskAnuluj(1)));
    ObszarObrazu = new QScrollArea;
    ObszarObrazu->setObjectName(QStringLiteral("ObszarObrazu"));
    ObszarObrazu->setFrameShape(QFrame::NoFrame);
    ObszarObrazu->setAlignment(Qt::AlignCenter);
    // The area does not size the picture. DopasujObraz and the zoom set Img_Blob's size
    // themselves, which lets it grow past the viewport and scroll.
    ObszarObrazu->setWidgetResizable(false);
    // The viewport is kept so eventFilter can refit the picture when the viewport resizes.
    FWidokObrazu = ObszarObrazu->viewport();
    FWidokObrazu->installEventFilter(this);
    TbiFotoMax->CialoUklad->addWidget(ObszarObrazu, 1);
    Img_Blob = new TObrazWidok;
    Img_Blob->setObjectName(QStringLiteral("Img_Blob"));
    Img_Blob->resize(kObrazNaStart);
    Img_Blob->setCursor(Qt::OpenHandCursor);
    ObszarObrazu->setWidget(Img_Blob);
    // Touch events must be enabled for the one-finger pan and two-finger zoom handled in
    // eventFilter.
    Img_Blob->setAttribute(Qt::WA_AcceptTouchEvents);
    Img_Blob->installEventFilter(this);
    NaKlik(SpeedButton19, this, [this] { SpeedButton19Click(); });
    NaKlik(SpdbtnPobierz, this, [this] { SpdbtnPobierzClick(); });

    TbiMiniatury = new TPage(QStringLiteral("TbiMiniatury"), QStringLiteral("Miniatury"), true);
    SpdbtnMiniaturyWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnMiniaturyWstecz"), QStringLiteral("Wstecz"));
    TbiMiniatury->GornyPasek->dodajLewy(SpdbtnMiniaturyWstecz);
    SpdbtnMiniaturyWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnMiniaturyWstecz2"), QStringLiteral("Wstecz"));
    TbiMiniatury->DolnyPasek->dodajLewy(SpdbtnMiniaturyWstecz2);
    // Three rows of 200 do not fit the window under its two bars: the grid scrolls.
    auto* siatka = new QWidget;
    // Thumbnail n goes to row (n−1)/2, column (n−1)%2: slot 5 sits at row 2, column 0.
    auto* grid = new QGridLayout(siatka);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int n = 1; n <= 6; ++n) {
        auto* m = new QLabel;
        m->setObjectName(QStringLiteral("Miniatura%1").arg(n));
        m->setFixedSize(kPoleMiniatury);
        m->setAlignment(Qt::AlignCenter);
        m->setContentsMargins(5, 5, 5, 5);
        m->setPixmap(bialaMiniatura());
        m->installEventFilter(this);
        grid->addWidget(m, (n - 1) / 2, (n - 1) % 2);
        grid->setRowMinimumHeight((n - 1) / 2, 200);
        MiniaturaN[n - 1] = m;
    }
    auto* przewijanie = new QScrollArea;
    przewijanie->setObjectName(QStringLiteral("PrzewijanieMiniatur"));
    przewijanie->setFrameShape(QFrame::NoFrame);
    przewijanie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Unlike the picture area, this grid is resized to the area's width and scrolls only
    // vertically.
    przewijanie->setWidgetResizable(true);
    przewijanie->setWidget(siatka);
    TbiMiniatury->CialoUklad->addWidget(przewijanie, 1);
    Postep[2] = pasekPostepu(QStringLiteral("ProgressBarMiniatury"));
    TbiMiniatury->CialoUklad->addLayout(wierszPostepu(Postep[2], PrzyciskAnuluj[2] = przyciskAnuluj(2)));

    // Both back buttons fire whatever action the last entry point set.
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { if (FPowrot) FPowrot->trigger(); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { if (FPowrot) FPowrot->trigger(); });
    // All three cancel buttons raise the one shared FAnuluj flag.
    for (QPushButton* b : PrzyciskAnuluj)
        connect(b, &QPushButton::clicked, this, [this] { FAnuluj = true; });
    // This comes last, once every widget it binds exists.
    polaczZPowloka();
}

void TAttachmentPages::polaczZPowloka()
{
    TNawigacja& nav = FShell.Nawigacja();
    // Registering the pages lets the navigation go to them by TStrona value.
    nav.Dodaj(TStrona::TbiFoto, TbiFoto);
    nav.Dodaj(TStrona::TbiFotoMax, TbiFotoMax);
    nav.Dodaj(TStrona::TbiMiniatury, TbiMiniatury);
    // The slot page goes back to the list until a "Go to Foto" rebinds it.
    UstawPowrot(nav.Cta(TStrona::TbiList));
    // The full view's back target is not fixed: FotoMaxWsteczClick picks it from ZrodloPodgladu.
    NaKlik(SpeedButton17, this, [this] { FotoMaxWsteczClick(); });
    NaKlik(SpeedButton18, this, [this] { FotoMaxWsteczClick(); });
    WiazPrzycisk(SpdbtnMiniaturyWstecz, nav.Cta(TStrona::TbiEdit));
    WiazPrzycisk(SpdbtnMiniaturyWstecz2, nav.Cta(TStrona::TbiEdit));
    // The entries from other pages: the list's and the editor's "Go to Foto", the editor's
    // thumbnails, the settings page's placeholders.
    NaAkcje(FShell.Akcja(TAkcja::GoToFotoZListy), this, [this] { GoToFotoZListyClick(); });
    NaAkcje(FShell.Akcja(TAkcja::GoToFotoZEdycji), this, [this] { GoToFotoZEdycjiClick(); });
    NaAkcje(FShell.Akcja(TAkcja::Miniatury), this, [this] { Button29Click(); });
    NaAkcje(FShell.Akcja(TAkcja::ZaladujMiniatury), this, [this] { Button31Click(); });
    // Each time the slot page is entered through its navigation action, the title and slot 1's
    // label are refreshed.
    connect(nav.Cta(TStrona::TbiFoto), &QAction::triggered, this, [this] { ActLblFotoToolBar(); });
    // A share from the full view carries no text: only the current picture and the label of
    // SpeedButton20.
    NaKlik(SpeedButton25, this, [this] { Q_EMIT FShell.Udostepnij(QString(), FObraz, SpeedButton20->text()); });
    // The slots follow the open card, whoever changed it.
    TSesjaKarty& sesja = FShell.Sesja();
    connect(&sesja, &TSesjaKarty::Otwarta, this, [this] { UstawPrzyciskiFoto(); });
    connect(&sesja, &TSesjaKarty::KartaZmieniona, this, [this] { UstawPrzyciskiFoto(); });
    // A change in send state redraws the slot markers.
    connect(&FShell, &TShell::StanWysylki, this, [this] { OdczytajStanyPlikow(); });
}

void TAttachmentPages::GoToFotoZListyClick()
{
    // '0' records the list as the entry point, and the back buttons return to the list.
    FShell.Stan.ZrodloFoto = QLatin1Char('0');
    UstawPowrot(FShell.Nawigacja().Cta(TStrona::TbiList));
    FShell.Nawigacja().Przejdz(TStrona::TbiFoto);
}

void TAttachmentPages::GoToFotoZEdycjiClick()
{
    // From the editor, slots 2–6 start in file mode. If the box was checked, its toggled signal
    // relabels them.
    ChkFoto->setChecked(false);
    FShell.Stan.ZrodloFoto = QLatin1Char('1');
    UstawPowrot(FShell.Nawigacja().Cta(TStrona::TbiEdit));
    FShell.Nawigacja().Przejdz(TStrona::TbiFoto);
}

void TAttachmentPages::FotoMaxWsteczClick()
{
    // '0' returns to the slot page and '1' to the thumbnails. Any other value leaves the user on
    // the full view.
    if (FShell.Stan.ZrodloPodgladu == QLatin1Char('0'))
        FShell.Nawigacja().Przejdz(TStrona::TbiFoto);
    else if (FShell.Stan.ZrodloPodgladu == QLatin1Char('1'))
        FShell.Nawigacja().Przejdz(TStrona::TbiMiniatury);
}

void TAttachmentPages::ActLblFotoToolBar()
{
    QString temat = FShell.Sesja().Karta().Temat;
    // temat is a local copy, so replacing CR LF pairs with single line feeds leaves the card's
    // subject untouched.
    LblFotoToolBar->setText(temat.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    OpisSlotuJeden();
}

TAttachmentPages::~TAttachmentPages()
{
    // Sends and fetches only talk to the network and post their results back; let them end.
    for (QThread* t : FWatki)
        t->wait();
    qDeleteAll(FWatki);
    FWatki.clear();
}

void TAttachmentPages::UstawPowrot(QAction* action) { FPowrot = action; }

const QImage& TAttachmentPages::Obraz() const { return FObraz; }

void TAttachmentPages::UstawObraz(const QImage& obraz)
{
    FObraz = obraz;
    Img_Blob->setObraz(obraz);
    // A new picture drops any zoom and fills the viewport again.
    DopasujObraz();
}

void TAttachmentPages::DopasujObraz()
{
    // Clearing the zoom flag lets later viewport resizes refit the picture. An empty viewport,
    // before layout, leaves Img_Blob at its current size, which starts as kObrazNaStart.
    FPowiekszony = false;
    const QSize widok = ObszarObrazu->viewport()->size();
    if (!widok.isEmpty())
        Img_Blob->resize(widok);
}

void TAttachmentPages::PrzesunWidok(const QPoint& o)
{
    QScrollBar* h = ObszarObrazu->horizontalScrollBar();
    QScrollBar* v = ObszarObrazu->verticalScrollBar();
    // The offset is added to each scroll bar. QScrollBar clamps values outside its range.
    h->setValue(h->value() + o.x());
    v->setValue(v->value() + o.y());
}

QString TAttachmentPages::FolderRoboczy() const { return KnownFolders().sharedDownloads() + QStringLiteral("/INSTRUKCJA"); }

QString TAttachmentPages::FolderMiniatur() const { return KnownFolders().sharedPictures() + QStringLiteral("/MINIATURY"); }

int TAttachmentPages::SlotNrPliku() const
{
    const QChar c = FShell.Stan.NrPliku;
    // NrPliku '1'…'6' maps to 1…6. Anything else gives 0, which WyslijWybranyPlik treats as no
    // slot.
    return c >= QLatin1Char('1') && c <= QLatin1Char('6') ? c.digitValue() : 0;
}

void TAttachmentPages::UstawPrzyciskiFoto()
{
    for (int i = 0; i < 6; ++i) {
        // A slot counts as filled when its name is not blank after trimming. A filled slot can be
        // shown or deleted but not taken again.
        const bool zajety = !FShell.Sesja().Slot(i + 1).trimmed().isEmpty();
        PrzyciskZrob[i]->setEnabled(!zajety);
        PrzyciskPokaz[i]->setEnabled(zajety);
        PrzyciskUsun[i]->setEnabled(zajety);
    }
    OdczytajStanyPlikow();
}

void TAttachmentPages::OdczytajStanyPlikow()
{
    // Requests of one moment (a card opened and changed) make one read, of the names then.
    TKopiaLokalna* kopia = FShell.Kopia();
    // With no local copy there is nothing to read. While a read is already queued, further
    // requests return at once: an Otwarta followed by a KartaZmieniona in one pass of the event
    // loop makes a single read.
    if (!kopia || FStanyPlikowZlecone)
        return;
    FStanyPlikowZlecone = true;
    QMetaObject::invokeMethod(
        this,
        [this, kopia] {
            // The flag is cleared before the names are taken, so a change arriving during the
            // background read queues a fresh read.
            FStanyPlikowZlecone = false;
            QStringList bloby;
            for (int n = 1; n <= 6; ++n)
                bloby << FShell.Sesja().Slot(n).trimmed();
            // The background task captures only the copy pointer and the names, never widgets. The
            // result comes back through the second callback.
            FShell.Kolejka().Zlec<TStanyPlikow>(
                this,
                [kopia, bloby] {
                    TStanyPlikow stany;
                    for (int i = 0; i < 6; ++i)
                        if (!bloby[i].isEmpty())
                            stany[i] = kopia->StanPliku(bloby[i]).value_or(TStanKarty{});
                    return stany;
                },
                [this, bloby](TStanyPlikow stany) { PokazStanyPlikow(bloby, stany); });
        },
        Qt::QueuedConnection);
}

void TAttachmentPages::PokazStanyPlikow(const QStringList& bloby, const TStanyPlikow& stany)
{
    for (int i = 0; i < 6; ++i) {
        // A slot changed since the read waits for the read its change asked for.
        if (FShell.Sesja().Slot(i + 1).trimmed() != bloby.value(i))
            continue;
        QLabel* znak = ZnakSlotu[i];
        if (stany[i]) {
            znak->setPixmap(ZnakiWysylki::Obraz(stany[i]->Stan));
            znak->setToolTip(PodpowiedzPliku(bloby[i], *stany[i]));
        } else {
            znak->clear();
            znak->setToolTip(QString());
        }
    }
}

void TAttachmentPages::ChkFotoChange()
{
    const bool foto = ChkFoto->isChecked();
    ChkFoto->setText(foto ? QStringLiteral("Zrób Foto") : QStringLiteral("Pobierz Plik"));
    // Only slots 2–6 follow the box; slot 1 is labelled by OpisSlotuJeden.
    for (int n = 2; n <= 6; ++n)
        PrzyciskZrob[n - 1]->setText(foto ? QStringLiteral("Zrób Foto %1").arg(n) : QStringLiteral("Pobierz Plik%1").arg(n));
    OpisSlotuJeden();
}

void TAttachmentPages::OpisSlotuJeden()
{
    // Slot 1 follows the camera, not the mode: a photo where there is a camera, a file where
    // there is none (a laptop's main photo comes from a phone or a camera as a file).
    PrzyciskZrob[0]->setText(jestAparat() ? QStringLiteral("Zrób Foto 1") : QStringLiteral("Pobierz Plik1"));
}

// ---- take, pick, show, delete ---------------------------------------------------------------

void TAttachmentPages::PrzyciskZrobClick(int n)
{
    // This records that the full view was reached from a slot and which slot the take or pick
    // fills. Upload and delete code reads NrPliku back through SlotNrPliku.
    FShell.Stan.ZrodloPodgladu = QLatin1Char('0');
    FShell.Stan.NrPliku = QChar(u'0' + n);
    SpeedButton19->show();
    SpdbtnPobierz->hide();
    // Slot 1 uses the camera whenever there is one. The others follow the box.
    if (n == 1 ? jestAparat() : ChkFoto->isChecked())
        ZrobFoto();
    else
        WybierzPlik();
}

void TAttachmentPages::ZrobFoto()
{
    if (!Camera().available()) {
        Dialogs().ShowMessage(QStringLiteral("This device does not support the camera service"));
        return;
    }
    TZadanieZdjecia z;
    // The resolution is derived from the quality setting held in the shell state.
    z.Rozdzielczosc = RozdzielczoscFoto(FShell.Stan.Ustawienia.Jakosc);
    z.Kotwica = FShell.Nawigacja().Strona(TStrona::TbiList);
    z.Edytowalne = true;
    z.ZapiszDoAlbumu = true;
    // The QPointer makes a photo that arrives after the pages are destroyed do nothing.
    QPointer<TAttachmentPages> self(this);
    Camera().takePhoto(z, [self](const QImage& zdjecie) {
        if (!self)
            return;
        RunGuarded([&] {
            self->UstawObraz(zdjecie);
            // The fresh photo waits in the full view with its send button.
            self->FShell.Stan.ZrodloPodgladu = QLatin1Char('0');
            self->SpeedButton19->show();
            self->SpdbtnPobierz->hide();
            self->FShell.Nawigacja().Przejdz(TStrona::TbiFotoMax);
        });
    });
}

void TAttachmentPages::WybierzPlik()
{
    TWyborPliku w;
    // The picker opens in the process's current directory.
    w.Folder = QDir::currentPath();
    w.Filtr = FiltrZalacznikow();
    w.IndeksFiltra = IndeksFiltraZalacznikow();
    const std::optional<QString> path = FilePicker().openFile(w);
    // A cancelled pick shows a message and sends nothing.
    if (!path) {
        Dialogs().ShowMessage(QStringLiteral("Operacja przerwana przez użytkownika ..."));
        return;
    }
    WyslijWybranyPlik(*path);
}

void TAttachmentPages::WyslijWybranyPlik(const QString& path)
{
    // The kind comes from the ending, and a picture must be one before anything is sent.
    const TPlikZalacznika plik = OcenPlikZalacznika(path);
    // A refused file stops here, before any temporary copy or upload.
    if (!plik.Odmowa.isEmpty()) {
        Dialogs().ShowMessage(plik.Odmowa);
        return;
    }
    // A converted picture (a PNG) goes up from a temporary copy of its JPEG bytes.
    QString zrodlo = path;
    // QTemporaryFile fills in the XXXXXX on open. The file is removed when kopia goes out of scope
    // at the end of this function, after the uploads and position check have used it.
    QTemporaryFile kopia(QDir::tempPath() + QStringLiteral("/azrm-XXXXXX.jpg"));
    if (plik.Przekonwertowany) {
        // A failed open, a short write or a failed flush throws with the file's native path, and
        // nothing is sent.
        if (!kopia.open() || kopia.write(plik.Dane) != plik.Dane.size() || !kopia.flush())
            throw TAppError(QStringLiteral("Nie można przygotować zdjęcia %1 do wysłania: %2")
                                .arg(QDir::toNativeSeparators(path), kopia.errorString()));
        zrodlo = kopia.fileName();
    }
    const int slot = SlotNrPliku();
    // The slot's contents before the upload, to tell afterwards whether the upload changed it.
    const QString przed = FShell.Sesja().Slot(slot);
    const QString& e = plik.Rozszerzenie;
    // The ending is compared exactly as OcenPlikZalacznika gives it. An ending outside these six
    // uploads nothing.
    if (e == QLatin1String(".pdf"))
        UploadBlobPDF(zrodlo);
    else if (e == QLatin1String(".jpg"))
        UploadBlobJPG(zrodlo);
    else if (e == QLatin1String(".xlsx"))
        UploadBlobXLSX(zrodlo);
    else if (e == QLatin1String(".docx"))
        UploadBlobDOCX(zrodlo);
    else if (e == QLatin1String(".xls"))
        UploadBlobXLS(zrodlo);
    else if (e == QLatin1String(".doc"))
        UploadBlobDOC(zrodlo);
    // A send counts only with a slot number set and the slot's name changed by it. Slot 0 never
    // counts.
    const bool wyslano = slot && FShell.Sesja().Slot(slot) != przed;
    // The location check applies only to slot 1's photo, and it reads the file while the temporary
    // copy still exists.
    if (wyslano && slot == 1 && plik.Zdjecie)
        PolozenieZdjecia(zrodlo);
}

void TAttachmentPages::PolozenieZdjecia(const QString& path)
{
    // The card's main photo may know where it was taken better than the card does.
    TSesjaKarty& sesja = FShell.Sesja();
    const TOcenaPolozeniaZdjecia ocena = OcenPolozenieZdjecia(sesja.Karta().Szerok, sesja.Karta().Dlug, OdczytajGps(path));
    if (ocena.Decyzja == TDecyzjaPolozenia::Ostrzez) {
        Dialogs().ShowMessage(ocena.Tekst);
    } else if (ocena.Decyzja == TDecyzjaPolozenia::ZaproponujPrzejecie) {
        // The card's Id is captured, so a late "Yes" is applied only while the same card is still
        // open. It then sets the photo's coordinates and saves quietly.
        const int karta = sesja.Id();
        QPointer<TAttachmentPages> self(this);
        Dialogs().MessageDialog(ocena.Tekst, TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::Yes,
                                [self, karta, ocena](TModalResult r) {
                                    if (!self || r != TModalResult::Yes || self->FShell.Sesja().Id() != karta)
                                        return;
                                    TSesjaKarty& s = self->FShell.Sesja();
                                    s.UstawWspolrzedne(ocena.Szerokosc, ocena.Dlugosc);
                                    s.Zapisz(TTrybZapisu::Cichy);
                                });
    }
}

void TAttachmentPages::UpuszczonoPlik(int n, const QString& path)
{
    // A drop does what a slot's take or pick button does, but with the dropped path instead of a
    // picker.
    FShell.Stan.ZrodloPodgladu = QLatin1Char('0');
    FShell.Stan.NrPliku = QChar(u'0' + n);
    SpeedButton19->show();
    SpdbtnPobierz->hide();
    WyslijWybranyPlik(path);
}

void TAttachmentPages::PrzyciskPokazClick(int n) { PokazPlik(FShell.Sesja().Slot(n), true); }

// Steps 2 to 5 of showing a slot's file; the thumbnails leave photos to the full view.
void TAttachmentPages::PokazPlik(const QString& text, bool wlaczJpg)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    switch (RodzajPliku(t)) {
    case TRodzajPliku::PDF: Wyswietl_PDF(t); break;
    case TRodzajPliku::XLS: Wyswietl_XLS(t); break;
    case TRodzajPliku::DOC: Wyswietl_DOC(t); break;
    case TRodzajPliku::JPG:
        // Only the show button (wlaczJpg true) fetches a JPG into the working folder and opens it
        // there. It passes the untrimmed slot text to DownloadBlobPlik but opens the trimmed name.
        if (wlaczJpg && DownloadBlobPlik(text))
            OtworzPlik(FolderRoboczy() + QLatin1Char('/') + t);
        break;
    case TRodzajPliku::Brak: break;
    }
}

void TAttachmentPages::Wyswietl_PDF(const QString& name) { Wyswietl(name); }
void TAttachmentPages::Wyswietl_XLS(const QString& name) { Wyswietl(name); }
void TAttachmentPages::Wyswietl_DOC(const QString& name) { Wyswietl(name); }

void TAttachmentPages::PrzyciskUsunClick(int n)
{
    // The Tag equals n, as set when the slot's delete button was built.
    FShell.Stan.UsuwanyNr = static_cast<quint8>(PrzyciskUsun[n - 1]->property("Tag").toInt());
    FShell.Stan.UsuwanyPlik = FShell.Sesja().Slot(n);
    DeleteBlobFotoPytanie();
}

// ---- thumbnails -----------------------------------------------------------------------------

void TAttachmentPages::WyczyscMiniatury()
{
    for (QLabel* m : MiniaturaN)
        m->setPixmap(bialaMiniatura());
}

// n must be 1 to 6; it is not checked.
QImage TAttachmentPages::Miniatura(int n) const { return MiniaturaN[n - 1]->pixmap().toImage(); }

void TAttachmentPages::Button29Click()
{
    // Blanks go in first, so slots without a thumbnail do not keep the previous card's pictures.
    WyczyscMiniatury();
    FShell.Nawigacja().Przejdz(TStrona::TbiMiniatury);
    for (int n = 1; n <= 6; ++n) {
        const QString text = FShell.Sesja().Slot(n);
        if (!text.isEmpty() && JestMiniatura(text))
            WczytajMiniature(text, n);
    }
}

bool TAttachmentPages::JestMiniatura(const QString& name)
{
    // The folder is created on every check, so the isFile test below never fails only for a
    // missing folder.
    QDir().mkpath(FolderMiniatur());
    const TRodzajPliku r = RodzajPliku(name);
    // Documents always count as having a thumbnail, because they use the shared placeholder
    // images.
    if (r == TRodzajPliku::PDF || r == TRodzajPliku::XLS || r == TRodzajPliku::DOC)
        return true;
    // A name that is no plain file name has no thumbnail of its own.
    if (!PowodOdmowyNazwy(name).isEmpty())
        return false;
    // Other files need a thumbnail of the same trimmed name in the thumbnail folder.
    return QFileInfo(FolderMiniatur() + QLatin1Char('/') + name.trimmed()).isFile();
}

void TAttachmentPages::WczytajMiniature(const QString& name, int n)
{
    QString path = FolderMiniatur() + QLatin1Char('/') + name.trimmed();
    const TRodzajPliku r = RodzajPliku(name);
    // Documents load their kind's placeholder. Other names are checked by SprawdzNazwePliku before
    // the path is read.
    if (r == TRodzajPliku::PDF || r == TRodzajPliku::XLS || r == TRodzajPliku::DOC)
        path = MiniaturaZastepcza(FolderMiniatur(), r);
    else
        SprawdzNazwePliku(name);
    MiniaturaN[n - 1]->setPixmap(QPixmap::fromImage(WczytajMiniaturePliku(path, kRozmiarMiniatury)));
}

void TAttachmentPages::MiniaturaClick(int n)
{
    const QString t = FShell.Sesja().Slot(n).trimmed();
    if (t.isEmpty())
        return;
    // Non-JPG files open the same way as from the show button. A JPG instead goes to the full
    // view, with ZrodloPodgladu '1' so that back returns to the thumbnails.
    if (RodzajPliku(t) != TRodzajPliku::JPG) {
        PokazPlik(t, false);
        return;
    }
    FShell.Stan.ZrodloPodgladu = QLatin1Char('1');
    FShell.Nawigacja().Przejdz(TStrona::TbiFotoMax);
    DownloadBlobFoto(t, n);
}

void TAttachmentPages::Button31Click()
{
    const QString folder = FolderMiniatur();
    QDir().mkpath(folder);
    // This writes the three placeholder JPEGs into the thumbnail folder, one per document kind.
    for (const TRodzajPliku r : {TRodzajPliku::PDF, TRodzajPliku::XLS, TRodzajPliku::DOC})
        ZapiszJpeg(folder + QLatin1Char('/') + NazwaMiniaturyZastepczej(r), ObrazZastepczy(r));
    Dialogs().ShowMessage(QStringLiteral("Załadowano mianiatury PDF ,XLSX, DOCX"));
}

// ---- zoom -----------------------------------------------------------------------------------

void TAttachmentPages::Img_BlobGesture(const TGestZoom& gest)
{
    // childAt returns the deepest widget at that window point, so a pinch centred outside the
    // picture, or over a child of it, is ignored.
    QWidget* pod = Img_Blob->window()->childAt(gest.Miejsce);
    if (pod != Img_Blob)
        return;
    // Start and end events only record the distance. Only the updates in between resize.
    if (!gest.Poczatek && !gest.Koniec) {
        // The growth is the change since the last event, applied equally to width and height.
        // Fingers moving from 200 to 230 px apart turn 400×300 into 430×330, with the top left
        // moving 15 px up and left so the centre stays put.
        const int d = gest.Dystans - FOstatniDystans;
        const QRect g = Img_Blob->geometry();  // in the view's coordinates
        const QPointF srodek = QPointF(g.topLeft()) + QPointF(g.width() / 2.0, g.height() / 2.0);
        // Neither side shrinks below 10 px.
        const int w = std::max(g.width() + d, 10);
        const int h = std::max(g.height() + d, 10);
        const QPointF poz = srodek - QPointF(w / 2.0, h / 2.0);
        FPowiekszony = true;  // before the resize: scroll bars coming or going resize the view
        Img_Blob->resize(w, h);
        // The scroll bars put the new top left where the centre stays, as far as they reach; a
        // picture smaller than the view sits in its middle.
        ObszarObrazu->horizontalScrollBar()->setValue(qRound(-poz.x()));
        ObszarObrazu->verticalScrollBar()->setValue(qRound(-poz.y()));
    }
    // The distance is stored on every event, so the start event sets the baseline for the first
    // update.
    FOstatniDystans = gest.Dystans;
}

bool TAttachmentPages::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type typ = event->type();
    // Pointers compared only: events also come while the pages are being destroyed.
    if (FWidokObrazu && watched == FWidokObrazu && typ == QEvent::Resize && !FPowiekszony)
        DopasujObraz();  // fitted to the view until the user zooms
    if (watched == Img_Blob) {
        if (typ == QEvent::MouseButtonPress || typ == QEvent::MouseMove || typ == QEvent::MouseButtonRelease) {
            // Dragging the picture pans it, the way a finger does.
            auto* m = static_cast<QMouseEvent*>(event);
            // Global positions keep the delta right even though the picture itself moves under the
            // pointer while panning.
            const QPoint punkt = m->globalPosition().toPoint();
            if (typ == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
                FPrzeciaganie = true;
                FOstatniPunkt = punkt;
                Img_Blob->setCursor(Qt::ClosedHandCursor);
            } else if (typ == QEvent::MouseMove && FPrzeciaganie) {
                // The offset is the last point minus the current one: dragging 10 px right moves
                // the scroll bars 10 back, so the picture follows the pointer.
                PrzesunWidok(FOstatniPunkt - punkt);
                FOstatniPunkt = punkt;
            } else if (typ == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
                FPrzeciaganie = false;
                Img_Blob->setCursor(Qt::OpenHandCursor);
            }
            // Every mouse press, move and release on the picture is consumed, for any button.
            return true;
        }
        if (typ == QEvent::TouchBegin || typ == QEvent::TouchUpdate || typ == QEvent::TouchEnd) {
            auto* t = static_cast<QTouchEvent*>(event);
            // One finger pans by its movement since the last update, in the same direction as the
            // mouse drag.
            if (t->points().size() == 1 && typ == QEvent::TouchUpdate) {
                const QEventPoint& p = t->points()[0];
                PrzesunWidok((p.globalLastPosition() - p.globalPosition()).toPoint());
            }
            if (t->points().size() >= 2) {
                const QPointF a = t->points()[0].position(), b = t->points()[1].position();
                TGestZoom g;
                g.Dystans = qRound(std::hypot(a.x() - b.x(), a.y() - b.y()));
                g.Miejsce = Img_Blob->mapTo(Img_Blob->window(), ((a + b) / 2).toPoint());
                // The gesture ends with TouchEnd or as soon as any finger lifts.
                const bool koniec = typ == QEvent::TouchEnd || t->touchPointStates().testFlag(QEventPoint::Released);
                g.Poczatek = t->touchPointStates().testFlag(QEventPoint::Pressed);
                g.Koniec = koniec;
                RunGuarded([&] { Img_BlobGesture(g); });
            }
            // Touch events are always accepted, so Qt keeps delivering updates for the sequence.
            event->accept();
            return true;
        }
        if (typ == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(event);
            if (w->modifiers() & Qt::ControlModifier) {
                // One notch of the wheel is one short pinch of 40 pixels, through the same steps.
                TGestZoom g;
                g.Miejsce = Img_Blob->mapTo(Img_Blob->window(), w->position().toPoint());
                g.Poczatek = true;
                Img_BlobGesture(g);
                g.Poczatek = false;
                // A standard notch of 120 gives 40 px; a notch the other way gives −40 and shrinks
                // the picture.
                g.Dystans = w->angleDelta().y() * 40 / 120;
                Img_BlobGesture(g);
                g.Koniec = true;
                Img_BlobGesture(g);
                // Only Ctrl-wheel is consumed here. A plain wheel event is not consumed by this
                // filter.
                return true;
            }
        }
    }
    for (int n = 1; n <= 6; ++n) {
        // A left-button release on thumbnail n opens that slot's file.
        if (watched == MiniaturaN[n - 1] && typ == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            RunGuarded([&] { MiniaturaClick(n); });
            return true;
        }
        if (watched == WierszSlotu[n - 1] && (typ == QEvent::DragEnter || typ == QEvent::DragMove)) {
            auto* d = static_cast<QDragMoveEvent*>(event);
            // A filled slot takes no new file, as its pick button says.
            if (PrzyciskZrob[n - 1]->isEnabled() && !plikZPrzeciagania(d->mimeData()).isEmpty())
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        if (watched == WierszSlotu[n - 1] && typ == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(event);
            const QString path = plikZPrzeciagania(d->mimeData());
            // The slot and the file are checked again at drop time, because the slot may have
            // filled since the drag entered.
            if (path.isEmpty() || !PrzyciskZrob[n - 1]->isEnabled()) {
                d->ignore();
                return true;
            }
            d->acceptProposedAction();
            RunGuarded([&] { UpuszczonoPlik(n, path); });
            return true;
        }
    }
    // Events not handled above get the base class's default.
    return QObject::eventFilter(watched, event);
}
