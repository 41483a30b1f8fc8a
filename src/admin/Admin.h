// Provisioning of an installation: the tables and the container, permission records, the public
// files, the dictionary database and a user's working folder. Used by the command-line tool and
// the demo; every step can be repeated without harm.
#pragma once

#include "Config.h"
#include "Records.h"
#include "Settings.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class TAdmin {
public:
    TAdmin(const TStorageConnection& connection, QTextStream& out);

    static const QString Container;  // "dedidudazozavod"

    // Creates the card table, "Uprawnienia" and the container (anonymous read of blobs).
    // Existing ones are left as they are.
    void Init(const QString& cardTable);

    // Stores the record under its Id, replacing one that is there.
    void SetUser(const TUpra& user);
    // `skipped`, when given, gets one line per entity of the table that is no permission record.
    TUpraList ListUsers(QStringList* skipped = nullptr);
    // Reads `cardTable` as the program does and writes how many cards it lists, then each entity
    // it leaves out and each card whose Id the next Id is not counted from. Returns the number
    // of entities left out.
    int CheckCards(const QString& cardTable);

    // Uploads each file to the container under its file name.
    void UploadPublic(const QStringList& files);

    // Builds `dir`/mosty.db from `zrmTxt` with the program's own import; returns the entries.
    int BuildDictionary(const QString& zrmTxt, const QString& dir);

    // Stores `cards` in `cardTable` when it holds no card yet; returns how many were stored.
    int SeedCards(const QString& cardTable, const QList<TToDo>& cards, const QString& initials);
    // Puts `names` into the empty slots, in order, of the card titled `temat` (when there is one
    // and it has no attachment yet), so an installation seeded earlier gets them too.
    void AttachToCard(const QString& cardTable, const QString& temat, const QStringList& names);

private:
    TStorageConnection FConnection;
    QTextStream& FOut;
};

// What a user's working folder and per-user values hold.
struct TUserSetup {
    QString Dir;           // working folder: setup.ini, drogi.txt (and mosty.db) go here
    QString StorePath;     // per-user store file; empty = the user's own
    QString ExeName = QStringLiteral("AzureZRM2");
    // The settings to write; a new user gets good photo quality and the comma separator.
    TUstawienia Values = [] {
        TUstawienia v;
        v.Jakosc = QStringLiteral("1");
        v.Separat = QStringLiteral("1");
        return v;
    }();
};

// Writes setup.ini and drogi.txt into the folder and the three per-user values.
void WriteUserSetup(const TUserSetup& setup);
