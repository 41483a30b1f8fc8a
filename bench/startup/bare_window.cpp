// The peer: a bare Qt Widgets window of the same size, started the same way. Prints "shown" at
// its first paint and ends. With the argument "text" (the peer the window is measured against)
// it holds one caption in a layout, so it pays what laying out any text costs at start (the
// font configuration is read then); without it, it draws no text.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class TFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FDone && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            FDone = true;
            std::puts("shown");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool FDone = false;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFirstPaint first;
    app.installEventFilter(&first);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Azure-ZRM"));
    w.resize(372, 660);
    if (argc > 1 && qstrcmp(argv[1], "text") == 0)
        (new QVBoxLayout(&w))->addWidget(new QLabel(QStringLiteral("Azure-ZRM")));
    w.show();
    return app.exec();
}
