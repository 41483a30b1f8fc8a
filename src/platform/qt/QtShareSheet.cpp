/*
 * Shows what is being shared in a modal dialog: the picture, scaled down when it is larger than
 * 300×220, and the read-only text. Four buttons copy both to the clipboard, open the prepared
 * mailto address, save to a file, or close. Saving goes through zapisz. It offers a PNG filter and
 * a text filter only for data that exists, lets a typed extension override the chosen filter, and
 * for text can ask whether to write the UTF-8 bytes instead of the ANSI ones.
 */
#include "QtShareSheet.h"

#include "ErrorGuard.h"
#include "FileUtil.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QGridLayout>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString folderDokumentow()
{
    // An empty documents location falls back to the home folder.
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return d.isEmpty() ? QDir::homePath() : d;
}

void zapisz(QWidget* parent, const TDaneUdostepnienia& dane)
{
    const QString& text = dane.Tekst;
    const QImage& picture = dane.Obraz;
    const QString filtrObrazu = QStringLiteral("Obraz PNG (*.png)");
    const QString filtrTekstu = QStringLiteral("Tekst (*.txt)");
    QStringList filtry;
    if (!picture.isNull())
        filtry << filtrObrazu;
    if (!text.isEmpty())
        filtry << filtrTekstu;
    // With neither a picture nor text there is nothing to save, and no dialog opens.
    if (filtry.isEmpty())
        return;
    // The first filter is preselected, so a picture takes precedence: with both present, the
    // suggested name is zdjecie.png.
    QString wybrany = filtry.first();
    const QString nazwa = wybrany == filtrObrazu ? QStringLiteral("zdjecie.png") : QStringLiteral("karta.txt");
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Zapisz do pliku"),
                                                QDir(folderDokumentow()).filePath(nazwa), filtry.join(QStringLiteral(";;")),
                                                &wybrany);
    if (path.isEmpty())
        return;
    bool obraz = wybrany == filtrObrazu;
    // A typed extension wins when there is data for it. Picking the text filter but typing "a.png"
    // with a picture present saves a PNG. Otherwise the chosen filter decides.
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) && !picture.isNull())
        obraz = true;
    else if (path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) && !text.isEmpty())
        obraz = false;
    const QString ext = obraz ? QStringLiteral(".png") : QStringLiteral(".txt");
    // Adds the extension when it is missing, case-insensitively: "notatka" with the text filter
    // becomes "notatka.txt", while "A.PNG" stays as it is.
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    // The ANSI bytes are written by default. The question appears only when PytanieUtf8 is set,
    // and answering No keeps the ANSI bytes.
    QByteArray tekstPliku = dane.PlikAnsi;
    if (!obraz && !dane.PytanieUtf8.isEmpty()) {
        // windows-1250 would turn some characters into "?": UTF-8 keeps them.
        const auto odp = QMessageBox::question(parent, QStringLiteral("Zapisz do pliku"), dane.PytanieUtf8,
                                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (odp == QMessageBox::Cancel)
            return;
        if (odp == QMessageBox::Yes)
            tekstPliku = dane.PlikUtf8;
    }
    RunGuarded([&] {
        if (obraz) {
            // The picture is encoded to PNG in memory first, so the file is written in one call
            // like the text.
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            picture.save(&buf, "PNG");
            WriteFileAtomic(path, png);
        } else {
            WriteFileAtomic(path, tekstPliku);
        }
    });
}
}  // namespace

void TQtShareSheet::Udostepnij(const TDaneUdostepnienia& dane)
{
    const QString& text = dane.Tekst;
    const QImage& picture = dane.Obraz;
    QDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(QStringLiteral("Udostępnij"));
    auto* l = new QVBoxLayout(&dlg);
    if (!picture.isNull()) {
        auto* img = new QLabel(&dlg);
        // Only a picture larger than the box in either dimension is scaled down, keeping its
        // ratio. For example, 600×200 becomes 300×100; a 200×100 picture is shown at its own size.
        const bool duzy = picture.width() > 300 || picture.height() > 220;
        img->setPixmap(QPixmap::fromImage(duzy ? picture.scaled(300, 220, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                               : picture));
        img->setAlignment(Qt::AlignCenter);
        l->addWidget(img);
    }
    if (!text.isEmpty()) {
        auto* t = new QPlainTextEdit(&dlg);
        t->setReadOnly(true);
        t->setPlainText(text);
        l->addWidget(t);
    }
    // Two rows of two, so the dialog stays as narrow as the window.
    auto* przyciski = new QGridLayout;
    auto* kopiuj = new QPushButton(QStringLiteral("Kopiuj do schowka"), &dlg);
    auto* mail = new QPushButton(QStringLiteral("Wyślij e-mailem"), &dlg);
    auto* plik = new QPushButton(QStringLiteral("Zapisz do pliku"), &dlg);
    auto* zamknij = new QPushButton(QStringLiteral("Zamknij"), &dlg);
    przyciski->addWidget(kopiuj, 0, 0);
    przyciski->addWidget(mail, 0, 1);
    przyciski->addWidget(plik, 1, 0);
    przyciski->addWidget(zamknij, 1, 1);
    // Mail carries only text; the picture goes by the clipboard or a file.
    mail->setEnabled(!text.isEmpty());
    l->addLayout(przyciski);
    QObject::connect(zamknij, &QPushButton::clicked, &dlg, &QDialog::reject);
    // The lambdas capture by reference, which is valid because they can only run inside exec(),
    // while dlg, text and picture still exist.
    QObject::connect(kopiuj, &QPushButton::clicked, &dlg, [&] {
        // Both go along: the application pasted into takes what it can use.
        auto* dane = new QMimeData;
        if (!text.isEmpty())
            dane->setText(text);
        if (!picture.isNull())
            dane->setImageData(picture);
        QApplication::clipboard()->setMimeData(dane);
        dlg.accept();
    });
    QObject::connect(mail, &QPushButton::clicked, &dlg, [&] {
        // The address is taken as already encoded. If no mail program opens, the dialog stays open
        // so another button can be used.
        if (!QDesktopServices::openUrl(QUrl::fromEncoded(dane.AdresMailto.toLatin1()))) {
            QMessageBox::information(&dlg, QStringLiteral("Udostępnij"),
                                     QStringLiteral("Nie udało się otworzyć programu pocztowego."));
            return;
        }
        // The note about shortened text is shown only after the mail program has opened.
        if (dane.MailSkrocony)
            QMessageBox::information(&dlg, QStringLiteral("Udostępnij"),
                                     QStringLiteral("Tekst był za długi na wiadomość e-mail i został skrócony; całość "
                                                    "skopiuj do schowka lub zapisz do pliku."));
        dlg.accept();
    });
    // Saving does not close the dialog, so the user can still copy or mail afterwards.
    QObject::connect(plik, &QPushButton::clicked, &dlg, [&] { zapisz(&dlg, dane); });
    // The width is fixed at 340 and the height is taken from the content.
    dlg.resize(340, dlg.sizeHint().height());
    dlg.exec();
}
