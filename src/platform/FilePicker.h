// The open-file dialog: an initial folder, a filter list and the selected filter.
#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <optional>

struct TWyborPliku {
    QString Folder;  // initial folder
    // Pairs of label and pattern separated by "|", like "Pliki typu|*.pdf|Pliki typu|*.jpg|".
    QString Filtr;
    int IndeksFiltra = 1;  // 1-based, the entry selected at open
};

class IFilePicker {
public:
    virtual ~IFilePicker() = default;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(const TWyborPliku& request) = 0;
};

// The process-wide picker. Throws TPlatformError when none is installed.
IFilePicker& FilePicker();

class TFilePickerInstaller {
public:
    explicit TFilePickerInstaller(IFilePicker* picker);
    ~TFilePickerInstaller();
    TFilePickerInstaller(const TFilePickerInstaller&) = delete;
    TFilePickerInstaller& operator=(const TFilePickerInstaller&) = delete;

private:
    IFilePicker* FPrevious;
};

// For tests: answers with the queued paths in order; an empty queue (or a queued nothing) cancels.
class TFakeFilePicker final : public IFilePicker {
public:
    void answer(const QString& path) { FOdpowiedzi.enqueue(path); }
    void cancel() { FOdpowiedzi.enqueue(std::nullopt); }
    std::optional<QString> openFile(const TWyborPliku& request) override
    {
        FZadania.append(request);
        return FOdpowiedzi.isEmpty() ? std::nullopt : FOdpowiedzi.dequeue();
    }
    QList<TWyborPliku> FZadania;

private:
    QQueue<std::optional<QString>> FOdpowiedzi;
};
