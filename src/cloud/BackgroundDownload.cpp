#include "BackgroundDownload.h"

#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

struct TPobieranieWTle::TZadanie {
    // Held while a call is queued to the owner, and by the owner when it goes away: once
    // FOdlaczone is set under it, the worker never touches the owner again.
    std::mutex FStraz;
    bool FOdlaczone = false;
    std::atomic<bool> FPrzerwij{false};
    std::atomic<bool> FPostepCzeka{false};
    std::atomic<qint64> FPrzeczytano{0};
    std::atomic<qint64> FCalosc{-1};
    std::future<void> FKoniecWatku;
};

TPobieranieWTle::TPobieranieWTle(QObject* parent) : QObject(parent) {}

TPobieranieWTle::~TPobieranieWTle()
{
    for (const auto& z : FZadania) {
        z->FPrzerwij = true;
        std::lock_guard<std::mutex> lock(z->FStraz);
        z->FOdlaczone = true;
    }
    // A transfer that is receiving stops at its next block; give those a moment so the
    // program does not end under a running transfer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (const auto& z : FZadania)
        if (z->FKoniecWatku.valid())
            z->FKoniecWatku.wait_until(deadline);
}

void TPobieranieWTle::Pobierz(const QString& url, const QString& target, TPostep postep, TKoniec koniec,
                              TOpcjePobrania opcje)
{
    auto z = std::make_shared<TZadanie>();
    // Forget transfers that have ended.
    std::erase_if(FZadania, [](const std::shared_ptr<TZadanie>& e) {
        return e->FKoniecWatku.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    FZadania.push_back(z);
    ++FTrwajace;

    auto postepWatku = [this, z, postep](qint64 przeczytano, qint64 calosc) {
        if (z->FPrzerwij)
            return false;
        z->FPrzeczytano = przeczytano;
        z->FCalosc = calosc;
        if (postep && !z->FPostepCzeka.exchange(true)) {
            std::lock_guard<std::mutex> lock(z->FStraz);
            if (z->FOdlaczone)
                return false;
            QMetaObject::invokeMethod(
                this,
                [z, postep] {
                    z->FPostepCzeka = false;
                    postep(z->FPrzeczytano, z->FCalosc);
                },
                Qt::QueuedConnection);
        }
        return true;
    };

    // The thread owns its function and the promise; the task's state keeps only the outcome,
    // so nothing that holds the task is held by the task once the thread has ended.
    std::promise<void> koniecWatku;
    z->FKoniecWatku = koniecWatku.get_future();
    std::thread([this, z, url, target, postepWatku, koniec, opcje = std::move(opcje), koniecWatku = std::move(koniecWatku)]() mutable {
        TPobranie wynik;
        try {
            wynik = PobierzDoPliku(url, target, postepWatku, opcje);
        } catch (const std::exception& e) {
            wynik.Komunikat = QString::fromUtf8(e.what());
        }
        {
            std::lock_guard<std::mutex> lock(z->FStraz);
            if (!z->FOdlaczone)
                QMetaObject::invokeMethod(
                    this,
                    [this, wynik, koniec] {
                        --FTrwajace;
                        if (koniec)
                            koniec(wynik);
                    },
                    Qt::QueuedConnection);
        }
        koniecWatku.set_value();
    }).detach();
}
