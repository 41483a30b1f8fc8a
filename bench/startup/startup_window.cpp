// The program as it starts, pointed at the benchmark's emulator: the same application object,
// data module and window as src/exe/main.cpp, with the settings kept in memory instead of the
// user's store. Prints "shown" at the window's first paint and "listed N" when the start-up has
// filled the list, then ends.
//
//   bench_startup_window TABLE_PORT CARD_TABLE PERMISSION_TABLE USER_ID
#include "CardList.h"
#include "DMToDo.h"
#include "FakeDialogs.h"
#include "FakePlatform.h"
#include "FormToDo.h"
#include "GuardedApplication.h"
#include "Settings.h"
#include "SystemPlatform.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
class TFirstPaint final : public QObject {
public:
    explicit TFirstPaint(QWidget* window) : FWindow(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FDone && watched == FWindow && event->type() == QEvent::Paint) {
            FDone = true;
            std::puts("shown");
            std::fflush(stdout);
        }
        return false;
    }

private:
    QWidget* FWindow;
    bool FDone = false;
};
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_startup_window TABLE_PORT CARD_TABLE PERMISSION_TABLE USER_ID\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const QString cardTable = QString::fromLocal8Bit(argv[2]);
    const QString upraTable = QString::fromLocal8Bit(argv[3]);
    const QString userId = QString::fromLocal8Bit(argv[4]);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TGuardedApplication app(qtArgc, qtArgv);
    TSystemPlatform platform;
    TMemoryUserStore store;
    Platform().userStore = &store;
    SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), cardTable);
    store.FValues.insert(QStringLiteral("AzureZRM2.exe_Id"), userId);
    TFakeDialogs dialogs;

    TAppConfig config = CompiledConfig();
    config.Storage.AccountName = QStringLiteral("devstoreaccount1");
    config.Storage.Protocol = QStringLiteral("http");
    config.Storage.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(port);
    config.ProbeHost = QStringLiteral("127.0.0.1");
    config.ProbePort = port;

    TDMToDo dataModule(config.Storage, &store);
    dataModule.SetUpraTableName(upraTable);
    SetToDoData(&dataModule);
    int rc = 0;
    {
        TFormToDo form(ToDoData(), config);
        TFirstPaint first(&form);
        app.installEventFilter(&first);
        QObject::connect(&form, &TFormToDo::PoStarcie, &app, [&] {
            std::printf("listed %d\n", form.Stan.LiczbaKart);
            for (const TShownDialog& d : dialogs.shown)
                std::fprintf(stderr, "dialog: %s\n", qPrintable(d.Text));
            std::fflush(stdout);
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        });
        form.PokazIUruchom();
        rc = app.exec();
        app.removeEventFilter(&first);
    }
    SetToDoData(nullptr);
    return rc;
}
