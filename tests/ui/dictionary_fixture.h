// The window with the dictionary and permission pages: the usual emulator fixture, a dictionary
// of its own in the working folder, and a data module whose dictionary writes and permission
// writes can be made to fail like a locked database or a refusing service.
#pragma once

#include "DictionaryPages.h"
#include "PermissionPages.h"
#include "UpraListModel.h"
#include "ZRMListModel.h"
#include "ui_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>

// Forwards everything to the real data module, unless a write is told to fail.
class TZawodneDane final : public IToDoData {
public:
    // Holds only a reference to the wrapped module, which must outlive this object; startAs builds
    // it over the fixture's dm.
    explicit TZawodneDane(IToDoData& real) : FReal(real) {}
    // When set, ZRMCreate returns -1 and ZRMUpdate returns false without reaching the real module,
    // so nothing is written.
    bool ZapisZRMZawodzi = false;
    // When set, ZRMDelete returns false without reaching the real module, so the entry stays
    // stored.
    bool UsuwanieZRMZawodzi = false;

    int ToDoCreate(const TToDo& c) override { return FReal.ToDoCreate(c); }
    bool ToDoRead(int id, TToDo& c) override { return FReal.ToDoRead(id, c); }
    bool ToDoUpdate(const TToDo& c) override { return FReal.ToDoUpdate(c); }
    bool ToDoDelete(int id) override { return FReal.ToDoDelete(id); }
    void ToDoList(TToDoList* l) override { FReal.ToDoList(l); }
    // The flag is tested first, so a failing create or update never calls the real module.
    int ZRMCreate(const TZRM& z) override { return ZapisZRMZawodzi ? -1 : FReal.ZRMCreate(z); }
    bool ZRMRead(int id, TZRM& z) override { return FReal.ZRMRead(id, z); }
    bool ZRMUpdate(const TZRM& z) override { return !ZapisZRMZawodzi && FReal.ZRMUpdate(z); }
    bool ZRMDelete(int id) override { return !UsuwanieZRMZawodzi && FReal.ZRMDelete(id); }
    void ZRMList(TZRMList* l) override { FReal.ZRMList(l); }
    int UpraCreate(const TUpra& u) override { return FReal.UpraCreate(u); }
    bool UpraRead(int id, TUpra& u) override { return FReal.UpraRead(id, u); }
    bool UpraUpdate(const TUpra& u) override { return FReal.UpraUpdate(u); }
    bool UpraDelete(int id) override { return FReal.UpraDelete(id); }
    void UpraList(TUpraList* l) override { FReal.UpraList(l); }
    // Versioned reads and conditional writes pass through untouched; only dictionary writes can be
    // made to fail.
    bool ToDoReadVersion(int id, TToDo& c, TRecordVersion& v) override { return FReal.ToDoReadVersion(id, c, v); }
    TSaveResult ToDoUpdateIf(const TToDo& c, const QString& e, TRecordVersion* s) override
    {
        return FReal.ToDoUpdateIf(c, e, s);
    }
    TSaveResult ToDoDeleteIf(int id, const QString& e) override { return FReal.ToDoDeleteIf(id, e); }
    bool UpraReadVersion(int id, TUpra& u, TRecordVersion& v) override { return FReal.UpraReadVersion(id, u, v); }
    TSaveResult UpraUpdateIf(const TUpra& u, const QString& e, TRecordVersion* s) override
    {
        return FReal.UpraUpdateIf(u, e, s);
    }
    TSaveResult UpraDeleteIf(int id, const QString& e) override { return FReal.UpraDeleteIf(id, e); }
    IZRMFiles* ZRMFiles() override { return FReal.ZRMFiles(); }

private:
    IToDoData& FReal;
};

class DictUiTest : public UiTest {
protected:
    // The form goes first because it was built over dane. dane goes next because it refers to dm.
    // Both are gone before the base teardown runs.
    void TearDown() override
    {
        form.reset();
        dane.reset();
        UiTest::TearDown();
    }

    // Writes through dm, not dane, so entries made during setup ignore the failure flags. DrogaLok
    // is "L" + JNI and KmLok is "0+1", values the tests read back.
    int zrm(const QString& jni, const QString& droga, const QString& km, const QString& miejsc,
            const QString& rodzaj = QStringLiteral("most"))
    {
        TZRM z;
        z.Jni = jni;
        z.Droga = droga;
        z.Km = km;
        z.Miejsc = miejsc;
        z.Rodzaj = rodzaj;
        z.DrogaLok = QStringLiteral("L") + jni;
        z.KmLok = QStringLiteral("0+1");
        const int id = dm->ZRMCreate(z);
        // A failed create is flagged, but its id is still returned.
        EXPECT_GT(id, 0);
        return id;
    }
    // Ids in the order ZRMList gives them, read straight from storage.
    QList<int> storedZrm()
    {
        TZRMList list;
        dm->ZRMList(&list);
        QList<int> ids;
        for (const TZRM& z : list)
            ids << z.Id;
        return ids;
    }
    // Ids in the model's row order, which is what the page shows after filtering.
    QList<int> listedZrm() const
    {
        QList<int> ids;
        const TZRMListModel* m = form->Obszar<TDictionaryPages>()->Model;
        for (int i = 0; i < m->rowCount(); ++i)
            ids << m->idWiersza(i);
        return ids;
    }
    QList<int> listedUpra() const
    {
        QList<int> ids;
        const TUpraListModel* m = form->Obszar<TPermissionPages>()->Model;
        for (int i = 0; i < m->rowCount(); ++i)
            ids << m->wiersz(i).Id;
        return ids;
    }
    // Returns -1 unless exactly one index is selected, so an empty or multiple selection never
    // equals a row number.
    int selectedRow() const
    {
        const QModelIndexList sel = form->Obszar<TDictionaryPages>()->LstvwZRMs->selectionModel()->selectedIndexes();
        return sel.size() == 1 ? sel[0].row() : -1;
    }

    // Signed in as user 7 with the given role and screen set, on the settings page.
    void startAs(const QString& kto, const QString& typ = QStringLiteral("1"))
    {
        // A null kto stores no user record; an empty but non-null one still does.
        TUpra me = user(7, QStringLiteral("100"), typ);
        me.Kto = kto;
        if (!kto.isNull())
            storeUser(me);
        settings(QStringLiteral("7"));
        // The form is built over the wrapper, not the real module, so a test can make writes fail
        // after start-up.
        dane = std::make_unique<TZawodneDane>(*dm);
        form = std::make_unique<TFormToDo>(*dane, config);
        form->show();
        form->FormCreate();
        // Start-up ends asynchronously. waitFor polls PoStarcieGotowe, and the test stops if it
        // never turns true.
        ASSERT_TRUE(waitFor([&] { return form->PoStarcieGotowe(); })) << "start-up did not end";
        idle();
        // The helper ends on the settings' technical page, where openFromSettings takes over.
        form->Obszar<TSettingsPage>()->SpdbtnTechClick();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiTech));
    }

    std::unique_ptr<TZawodneDane> dane;
};
