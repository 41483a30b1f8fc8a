// Hand-outs for the office: the PDF report of the card in the editor ("Raport PDF") and the
// card list as a spreadsheet file ("Eksport CSV"), both written under "RAPORTY" in the shared
// downloads folder. The report's photos are fetched off the window's thread with a progress bar.
#pragma once

#include "CardReport.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QProgressBar;
class QThread;
class QTimer;
class QToolButton;
class TShell;

class TReportActions final : public QObject {
    Q_OBJECT
public:
    TReportActions(TShell& shell, QObject* parent);
    ~TReportActions() override;

    void SpdbtnRaportPdfClick();
    void SpdbtnEksportCsvClick();
    // True while the report's photos are being fetched.
    bool Trwa() const { return FWatek != nullptr; }
    // The folder both files go to (created when missing).
    static QString FolderRaportow();

    QToolButton* SpdbtnRaportPdf;   // on the card editor
    QToolButton* SpdbtnEksportCsv;  // on the card list
    QProgressBar* PostepRaportu;    // on the card editor while photos are fetched

private:
    struct TPobieranie;
    void poPobraniu();
    void zapiszRaport(TRaportKarty raport);

    TShell& FShell;
    QThread* FWatek = nullptr;
    QTimer* FZegar;
    std::shared_ptr<TPobieranie> FPobieranie;
};
