// The window's way to talk to the services without waiting on them: store and network calls run
// one after another on one worker thread, in the order they were asked for, and their results come
// back on the thread that asked (the window's), where the screens may use them.
//
// One thread, in order: a save queued before a list refill is stored before the list is read, and
// the data module's counters and clients are never used by two threads at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QThread;

class TKolejkaPracy final : public QObject {
    Q_OBJECT
public:
    explicit TKolejkaPracy(QObject* parent = nullptr);
    // Drops what has not started; waits for the running task (every store call is bounded by its
    // time-outs), so nothing runs on a data module that is being destroyed.
    ~TKolejkaPracy() override;

    using TBlad = std::function<void(std::exception_ptr)>;

    // Runs `praca` on the worker thread after everything queued before it. `gotowe` then runs on
    // this object's thread with the result, unless `kontekst` is gone by then; an exception out of
    // `praca` goes to `blad` instead (or, without one, to the program's error dialog).
    template <class R>
    void Zlec(QObject* kontekst, std::function<R()> praca, std::function<void(R)> gotowe, TBlad blad = {})
    {
        auto wynik = std::make_shared<std::optional<R>>();
        zlec(
            kontekst, [praca = std::move(praca), wynik] { wynik->emplace(praca()); },
            [gotowe = std::move(gotowe), wynik] {
                if (gotowe)
                    gotowe(std::move(**wynik));
            },
            std::move(blad));
    }
    void Zlec(QObject* kontekst, std::function<void()> praca, std::function<void()> gotowe, TBlad blad = {})
    {
        zlec(kontekst, std::move(praca), std::move(gotowe), std::move(blad));
    }

    // Tasks queued or running, and results not yet handed back.
    int WToku() const { return FWToku; }
    bool Bezczynna() const { return FWToku == 0; }

Q_SIGNALS:
    // Work began (true) or everything asked for has been handed back (false).
    void Zajetosc(bool zajeta);

private:
    void zlec(QObject* kontekst, std::function<void()> praca, std::function<void()> gotowe, TBlad blad);
    void oddaj(const QPointer<QObject>& kontekst, bool maKontekst, const std::function<void()>& gotowe,
               const TBlad& blad, std::exception_ptr e);

    QThread* FWatek;
    QObject* FRobotnik;  // lives on FWatek; tasks are posted to it
    int FWToku = 0;
    std::shared_ptr<bool> FZamykanie;
};
