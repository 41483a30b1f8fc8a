#include "QtOpenWith.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// xdg-open ends at once with its answer when the desktop hands the file on, but in a bare session
// it runs the application itself until that closes. An answer within this time is taken as it is;
// a run still going after it means an application has the file.
constexpr int kCzasNaOdpowiedz = 1500;

bool xdgOpen(const QString& xdg, const QString& path)
{
    auto* p = new QProcess;
    p->setProgram(xdg);
    p->setArguments({path});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted()) {
        delete p;
        return false;
    }
    if (p->waitForFinished(kCzasNaOdpowiedz)) {
        const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        delete p;
        return ok;
    }
    // Left running with the application; it frees itself when that ends, or goes with the
    // program (a desktop session answers at once, so this is a bare session's viewer).
    p->setParent(QCoreApplication::instance());
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return true;
}
#endif

bool otworz(const QString& path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdg.isEmpty())
        return xdgOpen(xdg, path);
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

bool TQtOpenWith::open(const QString& path) { return otworz(path); }

bool TQtOpenWith::showInFolder(const QString& path)
{
#ifdef Q_OS_WIN
    // Explorer opens the folder with the file selected.
    return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                   {QStringLiteral("/select,") + QDir::toNativeSeparators(path)});
#else
    return otworz(QFileInfo(path).absolutePath());
#endif
}
