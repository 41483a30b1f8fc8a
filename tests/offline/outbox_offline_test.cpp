// A day without a signal, end to end: the service stops, the inspector makes three cards with a
// photo each, edits a card and blanks an attachment; the program is killed while doing so and
// started again; when the service comes back, everything arrives once.
#include "offline_fixture.h"

namespace {

// An emulator of this test's own, which it stops and starts again on the same ports with its
// data kept on the disk (tests/support/azurite_disk.sh).
class TDiskAzurite {
public:
    TDiskAzurite() { FState = FDir.path() + QStringLiteral("/state"); }
    ~TDiskAzurite() { stop(); }

    bool start() { return script({QStringLiteral("start"), FState, FDir.path() + QStringLiteral("/dane")}) && readPorts(); }
    bool stop() { return script({QStringLiteral("stop"), FState}); }
    TStorageConnection connection() const { return TestSupport::AzuriteOn(FBlob, FTable); }

private:
    static bool script(QStringList args)
    {
        args.prepend(QStringLiteral(AZRM_SOURCE_DIR "/tests/support/azurite_disk.sh"));
        return QProcess::execute(QStringLiteral("bash"), args) == 0;
    }
    bool readPorts()
    {
        for (const QByteArray& line : TestSupport::ReadFile(FState).split('\n')) {
            if (line.startsWith("blob="))
                FBlob = line.mid(5).toInt();
            else if (line.startsWith("table="))
                FTable = line.mid(6).toInt();
        }
        return FBlob > 0 && FTable > 0;
    }

    QTemporaryDir FDir;
    QString FState;
    int FBlob = 0, FTable = 0;
};

constexpr int kCzeka = static_cast<int>(TStanWysylki::Czeka);
constexpr int kWyslana = static_cast<int>(TStanWysylki::Wyslana);

class OutboxServiceDownTest : public OfflineTest {
protected:
    TDiskAzurite emulator;
};

}  // namespace

TEST_F(OutboxServiceDownTest, EverythingQueuedWithoutTheServiceArrivesOnceWhenItIsBack)
{
    ASSERT_TRUE(emulator.start());
    ASSERT_NO_FATAL_FAILURE(prepare(emulator.connection()));
    const QString full = QStringLiteral("full");
    // The device saw the cards while it had a signal.
    ASSERT_EQ(driver(QStringLiteral("list"), {}, 0, 0, full).ExitCode, 0);

    ASSERT_TRUE(emulator.stop());
    // Killed in the middle: B's photo copied and queued, its slot being saved.
    const TDriverRun killed = driver(QStringLiteral("queue"), QStringLiteral("kolejka-zmiana:2"), 0, 0, full);
    ASSERT_TRUE(killed.Killed) << killed;
    QJsonObject s = state();
    EXPECT_EQ(itemStates(s), QList<int>(5, kCzeka)) << "A's card, photo and slot; B's card and photo";
    // Started again, the inspector does the rest.
    const TDriverRun rest = driver(QStringLiteral("queue"), {}, 0, 0, full);
    ASSERT_EQ(rest.ExitCode, 0) << rest;

    s = state();
    EXPECT_EQ(itemStates(s), QList<int>(12, kCzeka));
    EXPECT_EQ(s.value(QStringLiteral("pliki")).toInt(), 3) << "the three photos copied into the outbox";
    int n = 0;
    for (const QString& x : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        const QJsonObject k = listed(s, title(x));
        EXPECT_EQ(k.value(QStringLiteral("etykieta")).toString(), QStringLiteral("nowa %1").arg(++n));
        EXPECT_EQ(k.value(QStringLiteral("foto1")).toString(), blobName(x));
        EXPECT_EQ(k.value(QStringLiteral("stan")).toInt(), kCzeka) << x.toStdString();
    }
    for (const QString& x : {QStringLiteral("zmieniana"), QStringLiteral("zaslepiana")})
        EXPECT_EQ(listed(s, title(x)).value(QStringLiteral("stan")).toInt(), kCzeka) << x.toStdString();

    // A round while the service is still away changes nothing.
    const TDriverRun early = driver(QStringLiteral("send"));
    EXPECT_EQ(early.ExitCode, 3) << early;
    EXPECT_EQ(itemStates(state()), QList<int>(12, kCzeka));

    // The user may move or delete the picked files: the outbox sends its own copies.
    for (const QString& x : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        ASSERT_TRUE(QFile::remove(pickedPath(x)));

    ASSERT_TRUE(emulator.start());
    const TDriverRun sent = driver(QStringLiteral("send"));
    ASSERT_EQ(sent.ExitCode, 0) << sent;
    EXPECT_EQ(sent.Out.count("utworzona nowa "), 3) << sent;
    expectDelivered({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    for (const QString& x : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        EXPECT_EQ(listed(state(), title(x)).value(QStringLiteral("stan")).toInt(), kWyslana);
}
