// What a first-time user meets on a machine without a configured locale: coordinates in either
// notation, Polish dates, list rows whose texts keep their boxes, dialogs on the window and the
// toolkit's own texts in Polish. No emulator needed.
#include "CardListModel.h"
#include "SendMarks.h"
#include "Numbers.h"
#include "PlatformError.h"
#include "QtDialogs.h"
#include "QtOpenWith.h"
#include "QtTranslations.h"
#include "SystemPlatform.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

// TryStrToWspolrzedna accepts either separator, surrounding blanks, a sign, a leading separator
// (",5" gives 0.5) and exponents. It rejects empty text, repeated or mixed separators, trailing
// letters, incomplete exponents and a lone sign or separator. It also rejects "1e999", which
// exceeds the double range. StrToWspolrzedna throws TAppError instead.
TEST(Coordinates, CommaOrDotWhateverTheSystemSays)
{
    struct TCase {
        const char* text;
        std::optional<double> value;
    };
    const TCase cases[] = {
        {"50,64521", 50.64521}, {"50.64521", 50.64521}, {" 21,5 ", 21.5}, {"-0,25", -0.25}, {"+20", 20.0},
        {"0", 0.0},             {",5", 0.5},            {"", std::nullopt}, {"1,2,3", std::nullopt},
        {"1.2,3", std::nullopt}, {"50,6 N", std::nullopt}, {"1e5", 1e5}, {"-1,5e300", -1.5e300}, {"1e", std::nullopt}, {"e5", std::nullopt}, {"1e999", std::nullopt}, {"-", std::nullopt},
        {",", std::nullopt},    {"pięćdziesiąt", std::nullopt},
    };
    for (const TCase& c : cases) {
        // Converted from UTF-8 because one case contains non-ASCII letters.
        const QString text = QString::fromUtf8(c.text);
        const std::optional<double> v = TryStrToWspolrzedna(text);
        // This is an ASSERT, so *c.value below is only read when both sides agree that a value
        // exists.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
        }
    }
    // The throwing variant is checked through its message, which quotes the input in Polish
    // quotation marks.
    try {
        StrToWspolrzedna(QStringLiteral("50;6"));
        FAIL() << "no error";
    } catch (const TAppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("„50;6” nie jest poprawną wartością liczbową."));
    }
}

// German uses '.' to group thousands, yet "50.645" must still read as 50.645. This shows that the
// default QLocale does not decide how coordinates are parsed.
TEST(Coordinates, DoNotDependOnTheDefaultLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // "." groups thousands there
    const std::optional<double> v = TryStrToWspolrzedna(QStringLiteral("50.645"));
    // Restored before the assertions, because a failing ASSERT returns from the test and would
    // otherwise leave German as the default for later tests in the process.
    QLocale::setDefault(previous);
    ASSERT_TRUE(v.has_value());
    EXPECT_DOUBLE_EQ(*v, 50.645);
}

// DlaSystemu gives the C and POSIX locales Polish formats: zero-padded day.month.year, a
// zero-padded 24-hour time and a comma separator. A real locale such as US English keeps its own
// formats. Its short date equals TLocaleFormats(us) and differs from the Polish form, and its
// separator is '.'.
TEST(LocaleFormats, UnconfiguredSystemGetsPolishFormatsARealLocaleIsFollowed)
{
    const QDate d(2026, 12, 2);
    const QTime t(7, 8, 9);
    for (const QLocale& none : {QLocale::c(), QLocale(QStringLiteral("POSIX"))}) {
        const TLocaleFormats f = TLocaleFormats::DlaSystemu(none);
        EXPECT_EQ(f.shortDate(d), QStringLiteral("02.12.2026"));
        EXPECT_EQ(f.longTime(t), QStringLiteral("07:08:09"));
        EXPECT_EQ(f.decimalSeparator(), QLatin1Char(','));
    }
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const TLocaleFormats f = TLocaleFormats::DlaSystemu(us);
    EXPECT_EQ(f.shortDate(d), TLocaleFormats(us).shortDate(d));
    EXPECT_NE(f.shortDate(d), QStringLiteral("02.12.2026"));
    EXPECT_EQ(f.decimalSeparator(), QLatin1Char('.'));
}

TEST(LocaleFormats, TheProgramsPlatformOnThisMachinesLocale)
{
    // The test runs under LC_ALL=C.UTF-8, the unconfigured machine of the demo.
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    TSystemPlatform platform;
    // LocaleFormats() is read while a TSystemPlatform exists, and on this C locale it must give
    // the Polish date form.
    EXPECT_EQ(LocaleFormats().shortDate(QDate(2026, 12, 12)), QStringLiteral("12.12.2026"));
}

// For three row widths, and with the optional marks, Uklad must place every box inside the row
// with no two boxes overlapping. Stan and Konflikt must have exactly the requested widths, zero
// when absent. The other boxes must be wide enough for sample road, id, date, initials and title
// texts.
TEST(CardRowLayout, EveryTextKeepsItsOwnBox)
{
    const QFont base = QApplication::font();
    const QFontMetrics fm(base);
    const QFontMetrics small(TCardListDelegate::CzcionkaInicjalow(base));
    // Plain rows, and with the device copy's marks: a card made here ("nowa 99") with its sign, a
    // card in conflict with the word.
    const int nowa = fm.horizontalAdvance(QStringLiteral("nowa 99"));
    const int znak = ZnakiWysylki::kSzerokosc;
    const int konflikt = ZnakiWysylki::SzerokoscSlowa(base);
    // Each tuple holds the row width, then the widths of the id text, the send mark and the
    // conflict word. The last two rows are a locally made card ("nowa 99") with its mark, and a
    // card in conflict.
    for (const auto& [width, idW, stanW, konfliktW] :
         {std::tuple{340, 0, 0, 0}, {357, 0, 0, 0}, {372, 0, 0, 0}, {340, nowa, znak, 0}, {340, 0, znak, konflikt}}) {
        SCOPED_TRACE(width);
        SCOPED_TRACE(idW + stanW + konfliktW);
        // Placed at y = 150 rather than 0, so boxes computed from the origin instead of from the
        // row's top would fail the containment check.
        const QRect row(0, 150, width, TCardListDelegate::WysokoscWiersza);
        const TUkladWiersza u = TCardListDelegate::Uklad(row, fm, small, idW, stanW, konfliktW);
        QList<QRect> boxes{u.Tytul, u.Znak, u.Id, u.Jni, u.Inicjal, u.Kiedy, u.Droga, u.More};
        // Stan and Konflikt join the overlap check only when requested, since otherwise their
        // width is zero.
        if (stanW > 0)
            boxes << u.Stan;
        if (konfliktW > 0)
            boxes << u.Konflikt;
        EXPECT_EQ(u.Stan.width(), stanW);
        EXPECT_EQ(u.Konflikt.width(), konfliktW);
        EXPECT_GE(u.Id.width(), idW);
        EXPECT_GE(u.Tytul.width(), fm.horizontalAdvance(QStringLiteral("Most na Wiśle")));
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(row.contains(boxes[i])) << "box " << i;
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << "boxes " << i << " and " << j;
        }
        for (const char* road : {"DW 728", "S19", "A4", "DK73x", "DK 12"})
            EXPECT_LE(fm.horizontalAdvance(QString::fromLatin1(road)), u.Droga.width()) << road;
        EXPECT_LE(fm.horizontalAdvance(QStringLiteral("12345")), u.Id.width());
        EXPECT_LE(fm.horizontalAdvance(QStringLiteral("12.12.2026")), u.Kiedy.width());
        EXPECT_LE(small.horizontalAdvance(QStringLiteral("JK")), u.Inicjal.width());
        EXPECT_GE(u.Jni.width(), fm.horizontalAdvance(QStringLiteral("JN-000123")));
        EXPECT_GE(u.Tytul.height(), 2 * fm.lineSpacing() - 2);
    }
}

// A short title gives one line, and a CR LF break gives two lines. A third line is joined to the
// second with a space. A long title and a 300-character word without spaces are each cut to
// exactly two lines within the width, the second ending in an ellipsis, so breaking must also
// happen inside a word.
TEST(CardRowLayout, TitleTakesAtMostTwoLinesOfItsBox)
{
    const QFontMetrics fm(QApplication::font());
    const int width = 280;
    const QString shortTitle = QStringLiteral("Most na Wiśle");
    EXPECT_EQ(TCardListDelegate::LinieTytulu(shortTitle, fm, width), QStringList{shortTitle});
    EXPECT_EQ(TCardListDelegate::LinieTytulu(QStringLiteral("Most\r\nna Wiśle"), fm, width),
              (QStringList{QStringLiteral("Most"), QStringLiteral("na Wiśle")}));

    const QString longTitle = QStringLiteral("Przegląd szczegółowy obiektu mostowego ").repeated(8);
    const QString oneWord = QString(300, QLatin1Char('W'));
    // Line breaks after the second line run on as blanks.
    EXPECT_EQ(TCardListDelegate::LinieTytulu(QStringLiteral("a\nb\nc"), fm, width),
              (QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
    for (const QString& t : {longTitle, oneWord}) {
        const QStringList lines = TCardListDelegate::LinieTytulu(t, fm, width);
        ASSERT_EQ(lines.size(), 2) << t.left(20).toStdString();
        for (const QString& l : lines)
            EXPECT_LE(fm.horizontalAdvance(l), width) << l.toStdString();
        EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    }
}

namespace {
// The dialog on screen while `act` runs: its geometry, then `press` closes it.
struct TSeen {
    QRect geometry;
    QString text;
};
// Queues a zero-delay timer and then runs act. When act opens a dialog in a nested event loop, the
// timer fires while the dialog is open. It records the dialog's geometry and its TekstKomunikatu
// label, then clicks the button whose text equals press.
TSeen dialogShownBy(const std::function<void()>& act, const QString& press)
{
    TSeen seen;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen.geometry = d->geometry();
        if (auto* l = d->findChild<QLabel*>(QStringLiteral("TekstKomunikatu")))
            seen.text = l->text();
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == press) {
                b->click();
                return;
            }
        // With no matching button the dialog is rejected, so the test still returns instead of
        // waiting on an open dialog.
        d->reject();
    });
    act();
    return seen;
}
}  // namespace

// A fixed 372×660 window at (40, 30) is the parent. Confirmation, message, error and input dialogs
// must each be no wider than the window, with their centre within 2 pixels (Manhattan distance) of
// the window's centre. Clicking "Nie" must deliver TModalResult::No to the callback.
TEST(QtDialogsPlacement, CentredOnTheWindowAndNoWiderThanIt)
{
    QWidget window;
    window.setFixedSize(372, 660);
    window.move(40, 30);
    window.show();
    window.activateWindow();
    TQtDialogs dialogs;

    TModalResult result = TModalResult::None;
    const QString question = QStringLiteral("Czy napewno chcesz wykasować  wybraną pozycję z chmury Azure ?");
    const TSeen q = dialogShownBy(
        [&] {
            dialogs.MessageDialog(question, TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                                  TMsgDlgBtn::Yes, [&](TModalResult r) { result = r; });
        },
        QStringLiteral("Nie"));
    EXPECT_EQ(result, TModalResult::No);
    EXPECT_EQ(q.text, question);
    const QString longText = QStringLiteral("Dla prawidłowej pracy programu smartfon/komputer powinien mieć dostęp "
                                            "do sieci Internet !!!.\r\n\r\nJeśli tak nie jest, to też nic się nie "
                                            "dzieje ... ale między innymi nie zobaczysz swoich danych w chmurze");
    const TSeen m = dialogShownBy([&] { dialogs.ShowMessage(longText); }, QStringLiteral("OK"));
    const TSeen e = dialogShownBy([&] { dialogs.ShowError(QStringLiteral("Błąd: ") + longText); }, QStringLiteral("OK"));
    for (const TSeen& s : {q, m, e}) {
        ASSERT_TRUE(s.geometry.isValid());
        EXPECT_LE(s.geometry.width(), window.width());
        EXPECT_LE((s.geometry.center() - window.geometry().center()).manhattanLength(), 2)
            << s.geometry.x() << "," << s.geometry.y() << " " << s.geometry.width() << "x" << s.geometry.height();
    }
    QList<TInputField> fields{{QStringLiteral("Hasło"), QString(), true}};
    // The login query is cancelled with "Anuluj", so only its placement is checked.
    const TSeen in = dialogShownBy([&] { dialogs.InputQuery(QStringLiteral("Logowanie"), fields); },
                                   QStringLiteral("Anuluj"));
    EXPECT_LE(in.geometry.width(), window.width());
    EXPECT_LE((in.geometry.center() - window.geometry().center()).manhattanLength(), 2);
}

TEST(QtTranslations, TextFieldMenusArePolish)
{
    // Loads the toolkit's translations; the standard context menu of a QLineEdit must then show
    // Polish undo and paste entries.
    ASSERT_TRUE(WczytajTlumaczeniaQt());
    QLineEdit edit(QStringLiteral("tekst"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text().section(QLatin1Char('\t'), 0, 0);  // without the shortcut
    EXPECT_TRUE(texts.contains(QStringLiteral("&Cofnij"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("&Wklej"))) << texts.join(QLatin1Char('|')).toStdString();
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The desktop's opener as a stand-in script on the PATH: what it answers is what the program says.
TEST(QtOpenWith, TellsWhetherAnApplicationTookTheFile)
{
    // A temporary directory put first on PATH holds an xdg-open script. The script appends its
    // first argument to "asked" beside itself, then runs the case body, whose exit status decides
    // what open reports. "exec sleep 3" leaves a process running, and open must still report
    // success quickly. showInFolder is then checked for the folder it passes.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    struct TCase {
        const char* script;  // body of the stand-in xdg-open
        bool opened;
    };
    const TCase cases[] = {
        {"exit 0", true},             // handed on to the desktop
        {"exit 3", false},            // no application for the type
        {"exit 4", false},            // the application failed to start
        {"exec sleep 3", true},       // a bare session: the application itself runs on
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.script);
        QFile f(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("#!/bin/sh\necho \"$1\" >> \"${0%/*}/asked\"\n") + c.script + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
        TQtOpenWith opener;
        QElapsedTimer t;
        t.start();
        const bool opened = opener.open(QStringLiteral("/tmp/raport 1.pdf"));
        qputenv("PATH", oldPath);
        EXPECT_EQ(opened, c.opened);
        // The 4000 ms limit is above the 3-second sleep, so a call that waited for that process to
        // end would exceed it.
        EXPECT_LT(t.elapsed(), 4000) << "the window does not wait for the application";
    }
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
    TQtOpenWith opener;
    EXPECT_TRUE(opener.showInFolder(QStringLiteral("/tmp/folder/raport.pdf")));
    qputenv("PATH", oldPath);
    QFile asked(bin.filePath(QStringLiteral("asked")));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(asked.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four open calls plus one showInFolder make five logged arguments. The first keeps the path
    // with its space as a single argument, and the last is the file's folder rather than the file.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.first(), QStringLiteral("/tmp/raport 1.pdf"));
    EXPECT_EQ(lines.last(), QStringLiteral("/tmp/folder"));
}
#endif
