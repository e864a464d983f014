// Text from language files, project files and error messages is shown as the text it is. Were
// it taken for rich text, an <img> naming a FIFO would hang the window (and /dev/zero would eat
// the memory), and markup would hide the real message.

#include "app/main_window.h"
#include "app/message_box_prompt.h"
#include "app/projects.h"
#include "app/settings.h"
#include "hostile_files.h"
#include "support/scripted_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

/// @brief A FIFO that notices whenever something opens it for reading. A reader would wait for
/// ever for a writer; the watch opens the writing end as soon as a reader waits, so the reader
/// gets an empty file and goes on, and the test fails instead of hanging.
class Fifo_Watch {
public:
    explicit Fifo_Watch(const QString& path) : path_(path.toLocal8Bit()) {
        created_ = ::mkfifo(path_.constData(), 0600) == 0;
        watcher_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) { // only possible while a reader has it open
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~Fifo_Watch() {
        stop_ = true;
        watcher_.join();
    }
    Fifo_Watch(const Fifo_Watch&) = delete;
    Fifo_Watch& operator=(const Fifo_Watch&) = delete;

    bool Created() const { return created_; }
    bool Opened() const { return opened_; }

private:
    QByteArray path_;
    bool created_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};

/// Every label that would render markup: its format and text when that text holds some.
QStringList Labels_Taking_Markup(const QWidget* window) {
    QStringList found;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const bool plain =
            label->textFormat() == Qt::PlainText ||
            (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        // A link label renders rich text, of which it escapes whatever it quotes.
        const bool escaped =
            label->textFormat() == Qt::RichText && !label->text().contains(QLatin1String("<img"));
        if (!plain && !escaped)
            found << window->objectName() + u'/' + label->objectName() + u'/' + label->text();
    }
    return found;
}

/// Asks @p widget for its tooltip at @p pos as the mouse would; the tip shown, if any.
QString Tool_Tip_Of(QWidget* widget, const QPoint& pos) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class Test_Hostile_Text : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void Hostile_Language_File_Is_Shown_As_Text();
    void Error_Box_Shows_The_Message_As_Text_data();
    void Error_Box_Shows_The_Message_As_Text();
};

void Test_Hostile_Text::Hostile_Language_File_Is_Shown_As_Text() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    Fifo_Watch watch(fifo);
    QVERIFY(watch.Created());
    const QByteArray hostile = "<b>x</b><img src=\"" + fifo.toUtf8() + "\">";
    QByteArray language;
    for (int id = 0; id < 2900; ++id)
        language += "STR" + QByteArray::number(id) + " = " + hostile + "\n";
    QVERIFY(Write_Test_File(dir.filePath(QStringLiteral("LANGUAGE/Hostile.lng")), language));
    QVERIFY(Write_Test_File(dir.filePath(QStringLiteral("Quillon.xml")),
                            "<Conf_Settings><lastlang><language>Hostile</language></lastlang>"
                            "</Conf_Settings>"));
    app::Session_State state;
    app::Start_Session(state, dir.path());
    Scripted_Prompt prompt;
    // Start-up applies the texts to the main window; each dialog takes them when it is built,
    // on first opening: all of them are built here.
    app::TFQuillonFirmWare window(state, prompt);
    QCOMPARE(window.Btn_New->text(), QString::fromUtf8(hostile));
    window.New_Project_Dialog();
    window.Open_Conf_Dialog();
    window.Par_Gen_Dialog();
    window.HART_Variables_Dialog();
    window.BACnet_Access_Dialog();
    window.Boot_Dialog();
    window.Options_Dialog();
    window.About_Dialog();

    QList<QWidget*> windows{&window};
    for (QWidget* dialog : window.findChildren<QDialog*>())
        windows << dialog;
    QStringList markup;
    QStringList tips_with_markup;
    int tips = 0;
    for (QWidget* shown : windows) {
        // Laid out and painted, as the user would see it.
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        shown->grab();
        markup << Labels_Taking_Markup(shown);
        QList<QWidget*> widgets = shown->findChildren<QWidget*>();
        widgets << shown;
        for (QWidget* widget : widgets) {
            if (!widget->isVisible())
                continue;
            QStringList shown_tips;
            if (!widget->toolTip().isEmpty())
                shown_tips << Tool_Tip_Of(widget, QPoint(1, 1));
            if (auto* header = qobject_cast<QHeaderView*>(widget))
                for (int section = 0; section < header->count(); ++section)
                    if (header->sectionSize(section) > 2)
                        shown_tips
                            << Tool_Tip_Of(header->viewport(),
                                           QPoint(header->sectionViewportPosition(section) + 1, 1));
            for (const QString& tip : shown_tips) {
                tips += tip.isEmpty() ? 0 : 1;
                if (tip.contains(QLatin1String("<img")))
                    tips_with_markup << widget->objectName() + u'/' + tip;
            }
        }
        shown->hide();
    }
    QToolTip::hideText();
    QVERIFY2(markup.isEmpty(), qPrintable(markup.join(u'\n')));
    QVERIFY(tips > 20); // the hints were really asked for
    QVERIFY2(tips_with_markup.isEmpty(), qPrintable(tips_with_markup.join(u'\n')));
    QVERIFY2(!watch.Opened(), "a text of the language file was rendered as rich text");
}

void Test_Hostile_Text::Error_Box_Shows_The_Message_As_Text_data() {
    QTest::addColumn<QByteArray>("position"); // the Position of a BACnet row, as XML text
    QTest::addColumn<QString>("shown");       // what the box must show of it
    QTest::newRow("picture of a FIFO")
        << QByteArray("&lt;img src=&quot;FIFO&quot;&gt;") << QStringLiteral("<img src=\"FIFO\">");
    QTest::newRow("a false success")
        << QByteArray("&lt;h1 style='color:green'&gt;Compile OK - safe to update&lt;/h1&gt;"
                      "&lt;span style='font-size:1px'&gt;")
        << QStringLiteral("<h1 style='color:green'>Compile OK - safe to update</h1>"
                          "<span style='font-size:1px'>");
}

void Test_Hostile_Text::Error_Box_Shows_The_Message_As_Text() {
    QFETCH(QByteArray, position);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    Fifo_Watch watch(fifo);
    QVERIFY(watch.Created());
    app::Session_State state;
    app::Start_Session(state, dir.path());
    const QString folder = QDir(state.Projects_Folder).filePath(QStringLiteral("Plant"));
    QVERIFY(Copy_Demo_Plant(folder));
    QVERIFY(Write_Test_File(
        QDir(folder).filePath(QStringLiteral("BACnet_Slave.xml")),
        "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"Analog Input\" Eng_Unit=\"62\" "
        "Position=\"" +
            position.replace("FIFO", fifo.toUtf8()) +
            "\" Bit=\"0\" Length=\"4\" Swap=\"N\" SwapWord=\"N\" Mnemonic=\"T\"/></BACnet_in_Read>"
            "<BACnet_in_Write/></BACnet_to_Modbus>"));
    app::Open_Chosen_Project(state, QStringLiteral("Plant"));
    app::Message_Box_Prompt prompt;
    app::TFQuillonFirmWare window(state, prompt);
    window.show();

    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer boxes;
    boxes.setInterval(10);
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton* no = box->button(QMessageBox::No)) {
            no->click(); // the offer of the problems list comes first: go on to the compile
            return;
        }
        box->grab(); // laid out and painted
        text = box->text();
        format = box->textFormat();
        box->accept();
        boxes.stop();
    });
    boxes.start();
    window.Btn_CreateBin->click(); // the compile fails on the row and says why
    boxes.stop();
    QVERIFY(!text.isEmpty());
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(text.contains(QStringLiteral("BACnet_Slave.xml")), qPrintable(text));
    QVERIFY2(text.contains(shown.replace(QLatin1String("FIFO"), fifo)), qPrintable(text));
    QVERIFY2(!watch.Opened(), "the message was rendered as rich text");
}

QTEST_MAIN(Test_Hostile_Text)
#include "test_hostile_text.moc"
