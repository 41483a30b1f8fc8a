// The real window on the test run's emulator: a card table and a permission table of its own,
// a fake platform (Polish formats, fixed clock, in-memory per-user store), a working folder of
// its own for setup.ini and drogi.txt, and every dialog answered by the script.
#pragma once

#include "AttachmentPages.h"
#include "CardEditor.h"
#include "CardList.h"
#include "CardListModel.h"
#include "CardSession.h"
#include "DMToDo.h"
#include "FakeDialogs.h"
#include "FakePlatform.h"
#include "FormToDo.h"
#include "Geo.h"
#include "Globals.h"
#include "Page.h"
#include "PageControl.h"
#include "Settings.h"
#include "SettingsPage.h"
#include "Shell.h"
#include "TableClient.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class UiTest : public ::testing::Test {
protected:
    static constexpr const char* kAdminCode = "4321";

    void SetUp() override
    {
        conn = TestSupport::Azurite();
        ASSERT_TRUE(conn.TableEndpoint.startsWith(QLatin1String("http://127.0.0.1:"))) << "loopback only";
        ASSERT_TRUE(work.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        table = TestSupport::UniqueName(QStringLiteral("Karty"));
        upraTable = TestSupport::UniqueName(QStringLiteral("Upra"));
        admin = std::make_unique<TTableClient>(conn);
        ASSERT_TRUE(admin->CreateTable(table).ok());
        ASSERT_TRUE(admin->CreateTable(upraTable).ok());
        SetExeValueName(QStringLiteral("AzureZRM2.exe"));
        platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), table);
        UpraUzytkownika = TUpra();
        Inicjaly.clear();
        SetProgramDecimalSeparator(QLatin1Char(','));
        dm = std::make_unique<TDMToDo>(conn);
        dm->SetUpraTableName(upraTable);

        config.Storage = conn;
        config.ProbeHost = QStringLiteral("127.0.0.1");
        config.ProbePort = TestSupport::AzuriteTablePort();
        config.SmtpHost = QStringLiteral("127.0.0.1");
        config.SmtpPort = TestSupport::ClosedPort();
        config.SmtpUser = QStringLiteral("zrm@localhost");
        config.SmtpPassword = QStringLiteral("sekret");
        config.AdminCode = QLatin1String(kAdminCode);
    }

    void TearDown() override
    {
        form.reset();
        dm.reset();
        admin->DeleteTable(table);
        admin->DeleteTable(upraTable);
        QDir::setCurrent(previousDir);
    }

    // The settings a user left on this device: per-user values, setup.ini and drogi.txt.
    void settings(const QString& id, const QString& password = QString(), const QStringList& roads = {},
                  const QString& separator = QStringLiteral("1"), const QString& email = QString())
    {
        TUstawienia s;
        s.IdUzytkownika = id;
        s.Haslo = password;
        s.Tablica = table;
        s.Imie = QStringLiteral("Jan");
        s.Nazwisko = QStringLiteral("Kowalski");
        s.Jakosc = QStringLiteral("1");
        s.Separat = separator;
        s.Email = email;
        s.Drogi = roads;
        ZapiszUstawienia(s);
    }

    // A permission record as the author left it.
    TUpra user(int id, const QString& limit = QStringLiteral("100"), const QString& typ = QStringLiteral("1"))
    {
        TUpra u;
        u.Id = id;
        u.Imie = QStringLiteral("Jan");
        u.Nazw = QStringLiteral("Kowalski");
        u.Blokada = QStringLiteral("N");
        u.Ilewejsc = QStringLiteral("4");
        u.Kiedy = QStringLiteral("01.01.2025");
        u.Czas = QStringLiteral("10:00:00");
        u.Kto = QStringLiteral("U");
        u.Limit = limit;
        u.Typ = typ;
        return u;
    }
    void storeUser(const TUpra& u) { ASSERT_TRUE(admin->InsertEntity(upraTable, TDMToDo::UpraRow(u)).ok()); }
    TUpra storedUser(int id)
    {
        TUpra u;
        EXPECT_TRUE(dm->UpraRead(id, u));
        return u;
    }

    // A card with every field as given (the create operation sets some of them itself).
    int card(TToDo c)
    {
        const int id = dm->ToDoCreate(c);
        EXPECT_GT(id, 0);
        c.Id = id;
        EXPECT_TRUE(dm->ToDoUpdate(c));
        return id;
    }
    QList<int> storedIds()
    {
        TToDoList list;
        dm->ToDoList(&list);
        QList<int> ids;
        for (const TToDo& c : list)
            ids << c.Id;
        return ids;
    }

    // The window as the program makes it, shown, then its start-up, waited for: its store calls
    // run off the window's thread.
    void start()
    {
        form = std::make_unique<TFormToDo>(daneOkna ? *daneOkna : *dm, config, nullptr, bezSieci);
        form->show();
        form->FormCreate();
        ASSERT_TRUE(waitFor([&] { return form->PoStarcieGotowe(); })) << "start-up did not end";
        idle();
    }

    // Lets the window run until `done` holds (false after the time limit).
    static bool waitFor(const std::function<bool()>& done, int ms = 20000)
    {
        QDeadlineTimer limit(ms);
        while (!done()) {
            if (limit.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Until the work the window asked of the services is over and its answers are handled
    // (an answer may ask for more, like a save asking for the list).
    void idle()
    {
        if (!form)
            return;
        for (int quiet = 0; quiet < 3;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            quiet = form->Bezczynny() ? quiet + 1 : 0;
            if (!quiet) {
                ASSERT_TRUE(waitFor([&] { return form->Bezczynny(); })) << "the window's work did not end";
            }
        }
    }
    TSesjaKarty& sesja() { return form->Shell().Sesja(); }
    // The usual signed-in start: user 7 without a password.
    void startSignedIn(const QStringList& roads = {}, const QString& limit = QStringLiteral("100"),
                       const QString& separator = QStringLiteral("1"), const QString& email = QString())
    {
        storeUser(user(7, limit));
        settings(QStringLiteral("7"), QString(), roads, separator, email);
        start();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
        ASSERT_EQ(dialogs.shown.size(), 0) << dialogs.shown.value(0).Text.toStdString();
    }

    QList<int> listedIds() const
    {
        QList<int> ids;
        const TCardListModel* m = form->Obszar<TCardList>()->Model;
        for (int i = 0; i < m->rowCount(); ++i)
            ids << m->wiersz(i).Id;
        return ids;
    }

    TFakePlatform platform;  // Polish formats, clock at 2025-03-05 07:08:09.004
    TFakeDialogs dialogs;
    QTemporaryDir work;
    QString previousDir;
    TStorageConnection conn;
    QString table, upraTable;
    std::unique_ptr<TTableClient> admin;
    std::unique_ptr<TDMToDo> dm;
    TAppConfig config;
    // The window's data and its device copy with the outbox, when a test gives them.
    IToDoData* daneOkna = nullptr;
    TPracaBezSieci bezSieci;
    std::unique_ptr<TFormToDo> form;
};
