// quillon-screenshots [--language NAME] OUTPUT_FOLDER: starts the configurator on a copy of the
// Demo Plant in a throw-away program folder, in the language NAME (a file of the build's
// LANGUAGE folder; default English), and writes the pictures of its windows into OUTPUT_FOLDER.
// Meant for the offscreen platform (tools/screenshots.sh); QUILLON_SCREEN=1024x768 takes them on
// a smaller screen.

#include "app/main_window.h"
#include "app/settings.h"
#include "logging_prompt.h"
#include "program_folder.h"
#include "screenshot_run.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

/// The whole run takes seconds; past this something waits for ever.
constexpr int Watchdog_Ms = 3 * 60 * 1000;

/// @brief The offscreen platform's own screen is 800x600, smaller than the dialogs' preferred
/// sizes: they would open squeezed. Describes a desktop monitor of @p size to it instead, in a
/// file that lives in @p config_folder, unless the caller chose a configuration of its own.
void Use_Desktop_Screen(const QTemporaryDir& config_folder, QSize size) {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen" || !config_folder.isValid())
        return;
    const QString path = config_folder.filePath(QStringLiteral("screen.json"));
    QSaveFile file(path);
    const QByteArray config = QStringLiteral(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(config) == config.size() && file.commit())
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

/// The screen a walk asks for with QUILLON_SCREEN=WIDTHxHEIGHT (1024x768, say); the README's
/// pictures are taken on 1280x1024.
QSize Screen_Size() {
    const QList<QByteArray> parts = qgetenv("QUILLON_SCREEN").split('x');
    const int width = parts.size() == 2 ? parts[0].toInt() : 0;
    const int height = parts.size() == 2 ? parts[1].toInt() : 0;
    return width >= 640 && height >= 480 ? QSize(width, height) : QSize(1280, 1024);
}

} // namespace

int main(int argc, char* argv[]) {
    const QTemporaryDir screen_config;
    Use_Desktop_Screen(screen_config, Screen_Size());
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString language_name = QStringLiteral("English");
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--language")) {
        language_name = arguments[1];
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1 || language_name.isEmpty()) {
        std::fputs("usage: quillon-screenshots [--language NAME] OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString output_folder = QDir(arguments[0]).absolutePath();
    QTemporaryDir program_folder;
    if (!program_folder.isValid() || !QDir().mkpath(output_folder)) {
        qWarning() << "cannot create the program or the output folder";
        return 1;
    }
    const QDir languages(QDir(QCoreApplication::applicationDirPath()).filePath("LANGUAGE"));
    if (language_name != QLatin1String("English") &&
        !languages.exists(language_name + QStringLiteral(".lng"))) {
        qWarning().noquote() << "no language file" << language_name + ".lng in" << languages.path();
        return 1;
    }
    const QString error = shots::Prepare_Program_Folder(
        program_folder.path(), QStringLiteral(QUILLON_DEMO_PLANT), languages.path(), language_name);
    if (!error.isEmpty()) {
        qWarning().noquote() << error;
        return 1;
    }

    // The start-up of the program itself, on the prepared folder.
    app::Session_State state;
    const QString settings_warning = app::Start_Session(state, program_folder.path());
    shots::Logging_Prompt prompt;
    app::TFQuillonFirmWare window(state, prompt);
    window.show();
    window.Show_Startup_Message(settings_warning);
    if (!state.Project_Active()) {
        qWarning() << "the demo project did not open";
        return 1;
    }

    shots::Screenshot_Run run(window, output_folder, QStringLiteral(QUILLON_SIM));
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&run] {
        std::fputs("quillon-screenshots: still waiting after three minutes, giving up\n", stderr);
        run.Stop_Simulator();
        std::_Exit(1);
    });
    watchdog.start(Watchdog_Ms);

    const bool all = run.Take_All();
    window.close();
    if (prompt.Messages() > 0)
        qWarning() << "message boxes came up: the pictures may not show the demo as it is";
    return all && prompt.Messages() == 0 ? 0 : 1;
}
