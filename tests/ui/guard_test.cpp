// The error guard: whatever a handler throws is reported once with a readable message and
// never leaves the guard.
#include "ErrorGuard.h"
#include "FakeDialogs.h"
#include "Platform.h"
#include "PlatformError.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(ErrorGuard, ReportsEachKindOfEscapedErrorAndGoesOn)
{
    // The fake records every dialog in `shown`. Clearing it before each case lets each case count
    // its own dialogs from zero.
    TFakeDialogs dialogs;
    struct TCase {
        std::function<void()> handler;
        QString expected;
    };
    // There are three kinds of thrown value. The program's own error is shown with its text
    // unchanged. A standard exception's what() text follows a fixed prefix. A value that is not an
    // exception gets the prefix alone, ending in a full stop.
    const QList<TCase> cases{
        {[] { throw TAppError(QStringLiteral("Nie można zapisać pliku „x”.")); }, QStringLiteral("Nie można zapisać pliku „x”.")},
        {[] { throw std::runtime_error("boom"); }, QStringLiteral("Nieoczekiwany błąd programu: boom")},
        {[] { throw 42; }, QStringLiteral("Nieoczekiwany błąd programu.")},
    };
    for (const TCase& c : cases) {
        dialogs.clear();
        // RunGuarded returns false when the handler threw, and exactly one Error dialog must
        // follow, never two.
        EXPECT_FALSE(RunGuarded(c.handler));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].Kind, TShownDialog::Error);
        EXPECT_EQ(dialogs.shown[0].Text, c.expected);
    }
    dialogs.clear();
    bool ran = false;
    // A handler that returns normally makes RunGuarded return true. The handler has really run,
    // and nothing is shown.
    EXPECT_TRUE(RunGuarded([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(ErrorGuard, SurvivesWithoutDialogsAndWhenTheReportItselfThrows)
{
    // No dialog service is installed yet, so the report has nowhere to go. The guard must still
    // catch the error and return false.
    ASSERT_EQ(Platform().dialogs, nullptr);
    EXPECT_FALSE(RunGuarded([] { throw TAppError(QStringLiteral("bez okien")); }));

    // This dialog service fails while reporting: ShowError throws, and the other members do
    // nothing because only the error path reaches them.
    class TThrowingDialogs final : public IDialogs {
    public:
        void ShowMessage(const QString&) override {}
        void MessageDialog(const QString&, TMsgDlgType, const QList<TMsgDlgBtn>&, TMsgDlgBtn,
                           const std::function<void(TModalResult)>&) override {}
        bool InputQuery(const QString&, QList<TInputField>&) override { return false; }
        void ShowError(const QString&) override { throw std::runtime_error("report failed"); }
    } throwing;
    // Installs `throwing` as the platform's dialog service for the rest of this test.
    TDialogsInstaller installed(&throwing);
    // The exception thrown by ShowError must not escape RunGuarded either, and the result is still
    // false.
    EXPECT_FALSE(RunGuarded([] { throw TAppError(QStringLiteral("x")); }));
}

TEST(FakeDialogs, AnswersFromTheScriptThenWithTheDefaultCountedAsUnscripted)
{
    TFakeDialogs dialogs;
    // Only one answer is scripted. The first question takes No from the script. The second falls
    // back to the default button, also No, and is counted as unscripted.
    dialogs.answer(TModalResult::No);
    QList<TModalResult> got;
    auto ask = [&] {
        dialogs.MessageDialog(QStringLiteral("?"), TMsgDlgType::Warning, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                              TMsgDlgBtn::No, [&](TModalResult r) { got << r; });
    };
    ask();
    ask();
    EXPECT_EQ(got, (QList<TModalResult>{TModalResult::No, TModalResult::No}));
    EXPECT_EQ(dialogs.unscripted(), 1);

    QList<TInputField> fields{{QStringLiteral("ID :"), QStringLiteral("Jan"), false}, {QStringLiteral("Hasło :"), {}, true}};
    // The scripted values fill the fields in order, and the blanks around the password are kept as
    // typed.
    dialogs.answerInput({QStringLiteral("Jan"), QStringLiteral(" tajne ")});
    ASSERT_TRUE(dialogs.InputQuery(QStringLiteral("Wprowadź hasło"), fields));
    EXPECT_EQ(fields[1].Value, QStringLiteral(" tajne "));
    EXPECT_FALSE(dialogs.InputQuery(QStringLiteral("Wprowadź hasło"), fields));  // nothing scripted: cancelled
    // The cancelled query is the second unscripted answer.
    EXPECT_EQ(dialogs.unscripted(), 2);
}
