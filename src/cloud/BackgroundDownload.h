// Public downloads off the caller's thread: PobierzDoPliku runs on a worker thread while the
// caller's event loop keeps going; progress and the outcome come back as queued calls on the
// thread that owns this object, so the handlers may touch widgets. Progress is coalesced: at
// most one progress call waits in the queue, carrying the newest count when it runs.
#pragma once

#include "PublicDownload.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TPobieranieWTle final : public QObject {
public:
    // (bytes so far, total length or -1 when the reply gave none)
    using TPostep = std::function<void(qint64, qint64)>;
    using TKoniec = std::function<void(const TPobranie&)>;

    explicit TPobieranieWTle(QObject* parent = nullptr);
    // Cancels the transfers still running and waits a moment for them; one that does not end
    // in time (a peer that sends nothing) finishes on its own without calling back.
    ~TPobieranieWTle() override;
    TPobieranieWTle(const TPobieranieWTle&) = delete;
    TPobieranieWTle& operator=(const TPobieranieWTle&) = delete;

    // Starts one download; `koniec` runs exactly once unless this object goes away first.
    void Pobierz(const QString& url, const QString& target, TPostep postep, TKoniec koniec,
                 TOpcjePobrania opcje = {});
    // Transfers started and not yet reported as ended.
    int Trwajace() const { return FTrwajace; }

private:
    struct TZadanie;
    std::vector<std::shared_ptr<TZadanie>> FZadania;
    int FTrwajace = 0;
};
