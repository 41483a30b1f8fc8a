// The device's position.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>

// A simulated position for machines without a GPS: an NMEA log replayed at its recorded pace
// instead of the system's position source. Set once at start (command line); empty = none.
void UstawPlikNmea(const QString& path);
QString PlikNmea();

// True when an NMEA sentence may be replayed: a position sentence (RMC, GGA, GLL) whose
// latitude and longitude are unsigned numbers with N/S and E/W (or empty, no fix). A signed
// field such as "-5052.000,S" is refused: the parser would drop the sign and report the
// other hemisphere. Sentences of other kinds pass.
bool ZdanieNmeaDoOdtworzenia(const QByteArray& line);

// A read-only view of an NMEA log holding only the sentences ZdanieNmeaDoOdtworzenia lets
// through. Owns `source` (opened for reading). Reads line by line, so a log of any length is
// never held whole.
class TFiltrNmea final : public QIODevice {
public:
    explicit TFiltrNmea(QIODevice* source, QObject* parent = nullptr);
    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;
    bool canReadLine() const override;
    qint64 Odrzucone() const { return FOdrzucone; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 readLineData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Fills FGotowe with the next accepted line, when the source has one.
    void dociagnij() const;
    QIODevice* FZrodlo;
    mutable QByteArray FGotowe;
    mutable qint64 FOdrzucone = 0;
};

enum class TStatusUprawnienia { Przyznane, Odmowa, OdmowaNaStale };

struct TPozycja {
    double Szerokosc = 0;  // degrees
    double Dlugosc = 0;    // degrees
};

class ILocation {
public:
    using TOdpowiedz = std::function<void(const QList<TStatusUprawnienia>&)>;
    using TZmiana = std::function<void(const TPozycja& stara, const TPozycja& nowa)>;

    virtual ~ILocation() = default;
    // Asks for the location permission; the answer (one status per permission asked) comes
    // later, on the window's thread. Without a permission service it is granted.
    virtual void PoprosOUprawnienia(const TOdpowiedz& odpowiedz) = 0;
    // Starts the position reports (once; later calls do nothing). A machine without a position
    // source simply never reports.
    virtual void Aktywuj(const TZmiana& zmiana) = 0;
    virtual bool Aktywny() const = 0;
};

// The process-wide source, or nullptr when none is installed (nothing is then reported).
ILocation* Lokalizacja();

class TLocationInstaller {
public:
    explicit TLocationInstaller(ILocation* source);
    ~TLocationInstaller();
    TLocationInstaller(const TLocationInstaller&) = delete;
    TLocationInstaller& operator=(const TLocationInstaller&) = delete;

private:
    ILocation* FPrevious;
};

// For tests: answers each permission request with the next scripted answer (granted when none
// is left) at once, and reports the positions the test sends with `zglos`.
class TFakeLocation final : public ILocation {
public:
    void PoprosOUprawnienia(const TOdpowiedz& odpowiedz) override
    {
        ++FPytania;
        const QList<TStatusUprawnienia> a =
            FOdpowiedzi.isEmpty() ? QList<TStatusUprawnienia>{TStatusUprawnienia::Przyznane} : FOdpowiedzi.takeFirst();
        if (odpowiedz)
            odpowiedz(a);
    }
    void Aktywuj(const TZmiana& zmiana) override
    {
        if (FAktywny)
            return;
        FAktywny = true;
        FZmiana = zmiana;
    }
    bool Aktywny() const override { return FAktywny; }
    // A position report; dropped while the source is inactive, as a real sensor would.
    void zglos(double szer, double dl)
    {
        if (!FAktywny || !FZmiana)
            return;
        const TPozycja nowa{szer, dl};
        FZmiana(FOstatnia, nowa);
        FOstatnia = nowa;
    }

    QList<QList<TStatusUprawnienia>> FOdpowiedzi;
    int FPytania = 0;

private:
    bool FAktywny = false;
    TZmiana FZmiana;
    TPozycja FOstatnia;
};
