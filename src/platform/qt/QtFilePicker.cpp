/*
 * Opens one existing file through the toolkit's dialog, turning a pipe-separated filter list into
 * toolkit filters and preselecting the requested filter by its one-based index; an index outside
 * the list keeps the dialog's own choice.
 */
#include "QtFilePicker.h"

#include <QApplication>
#include <QFileDialog>

QStringList TQtFilePicker::FiltryQt(const QString& filtr)
{
    const QStringList czesci = filtr.split(QLatin1Char('|'));
    QStringList out;
    // Pairs with an empty pattern and a trailing lone label are dropped: "A|*.a|B||" gives only "A
    // (*.a)".
    for (int i = 0; i + 1 < czesci.size(); i += 2)
        if (!czesci[i + 1].isEmpty())
            out << QStringLiteral("%1 (%2)").arg(czesci[i], czesci[i + 1]);
    return out;
}

std::optional<QString> TQtFilePicker::openFile(const TWyborPliku& request)
{
    const QStringList filtry = FiltryQt(request.Filtr);
    QFileDialog dlg(QApplication::activeWindow(), QString(), request.Folder);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(filtry);
    if (request.IndeksFiltra >= 1 && request.IndeksFiltra <= filtry.size())
        dlg.selectNameFilter(filtry[request.IndeksFiltra - 1]);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}
