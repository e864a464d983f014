// The baseline of bench_start: a bare Qt Widgets window with one label, which quits as soon as
// it has painted itself, exactly as the configurator does under QUILLON_QUIT_WHEN_SHOWN.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

class Quit_On_Paint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Bare window"));
    Quit_On_Paint quit;
    window.installEventFilter(&quit);
    window.show();
    return application.exec();
}
