#include "app/main_window.h"
#include "app/message_box_prompt.h"
#include "app/settings.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>

namespace {

/// Ends the program once the watched window has painted itself: the start-up benchmark times
/// the start to a visible main window (QUILLON_QUIT_WHEN_SHOWN set).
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
    // No application display name: the system would append it to every window's title. The
    // message boxes are titled by the prompt itself.
    app::Session_State state;
    const QString settings_warning =
        app::Start_Session(state, QCoreApplication::applicationDirPath());

    app::Message_Box_Prompt prompt;
    app::TFQuillonFirmWare window(state, prompt);
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    Quit_On_Paint quit_on_paint;
    if (qEnvironmentVariableIsSet("QUILLON_QUIT_WHEN_SHOWN"))
        window.installEventFilter(&quit_on_paint);
    window.show();
    QTimer::singleShot(0, &window, [&] { window.Show_Startup_Message(settings_warning); });
    return application.exec();
}
