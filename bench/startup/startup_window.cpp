// The program as it starts, pointed at the benchmark's emulator: the same application object,
// data module and window as src/exe/main.cpp, with the settings kept in memory instead of the
// user's store. Prints "shown" at the window's first paint, "ready" when the start-up has ended
// (PoStarcie), "filled" when the list's rows arrive and "listed N" once they have been painted
// (the fill is read off the window's thread and lands after the start-up has ended), then ends.
//
//   bench_startup_window TABLE_PORT CARD_TABLE PERMISSION_TABLE USER_ID
#include "CardList.h"
#include "CardListModel.h"
#include "DMToDo.h"
#include "FakeDialogs.h"
#include "FakePlatform.h"
#include "FormToDo.h"
#include "GuardedApplication.h"
#include "Settings.h"
#include "SystemPlatform.h"

#include <QListView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
// Prints "shown" when the window starts its first paint, then "listed N" when the list's first
// paint after the fill has gone through (the rest of that paint pass included), and ends.
class TFirstPaint final : public QObject {
public:
    TFirstPaint(QWidget* window, QWidget* list) : FWindow(window), FList(list) {}
    // The list holds the start-up's cards; its next paint ends the run.
    void Wypelniona(int cards)
    {
        FCards = cards;
        FList->update();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (!FShown && watched == FWindow) {
            FShown = true;
            std::puts("shown");
            std::fflush(stdout);
        }
        if (FCards >= 0 && !FListed && watched == FList) {
            FListed = true;
            // Queued behind the paint pass this event belongs to.
            QTimer::singleShot(0, qApp, [cards = FCards] {
                std::printf("listed %d\n", cards);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* FWindow;
    QWidget* FList;
    int FCards = -1;
    bool FShown = false;
    bool FListed = false;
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
        TCardList* lista = form.Obszar<TCardList>();
        TFirstPaint first(&form, lista->LstvwToDos->viewport());
        app.installEventFilter(&first);
        // The start-up queues the list's read and ends; the rows arrive with one model reset.
        QObject::connect(lista->Model, &QAbstractItemModel::modelReset, &app, [&] {
            if (!form.PoStarcieGotowe())
                return;
            std::puts("filled");
            std::fflush(stdout);
            first.Wypelniona(lista->Model->rowCount());
        });
        QObject::connect(&form, &TFormToDo::PoStarcie, &app, [&] {
            std::puts("ready");
            std::fflush(stdout);
            for (const TShownDialog& d : dialogs.shown)
                std::fprintf(stderr, "dialog: %s\n", qPrintable(d.Text));
            // Turned away, or nothing to read: no fill will come.
            if (form.ZamkniecieZadane() || !form.UzytkownikRozpoznany()) {
                std::printf("listed 0\n");
                std::fflush(stdout);
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
            }
        });
        form.PokazIUruchom();
        rc = app.exec();
        app.removeEventFilter(&first);
    }
    SetToDoData(nullptr);
    return rc;
}
