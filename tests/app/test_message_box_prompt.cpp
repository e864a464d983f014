#include "app/message_box_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

/// Answers the next message box with OK after @p look has seen it laid out.
void On_Next_Box(std::function<void(QMessageBox&)> look) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        box->grab(); // laid out and painted
        look(*box);
        box->accept();
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

QString Lines(int count) {
    if (count < 0) // one line of that many characters, with no place to wrap it
        return QStringLiteral("line 1, column 2: ") + QString(-count, u'x');
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1, column 2: not a number").arg(i);
    return lines.join(u'\n');
}

} // namespace

class Test_Message_Box_Prompt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The prompt titles each box with the program's name itself: the application's display
    // name stays unset, since the system appends it to the title of every window.
    void every_box_is_titled_with_the_program_name_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("error") << 0;
        QTest::newRow("information") << 1;
        QTest::newRow("warning") << 2;
        QTest::newRow("question") << 3;
        QTest::newRow("question with cancel") << 4;
        QTest::newRow("file written") << 5;
    }
    void every_box_is_titled_with_the_program_name() {
        QFETCH(int, kind);
        QString title;
        QStringList buttons;
        On_Next_Box([&](QMessageBox& box) {
            title = box.windowTitle();
            for (const QAbstractButton* button : box.buttons())
                buttons << button->text();
        });
        app::Message_Box_Prompt prompt;
        const QString text = QStringLiteral("Saved");
        switch (kind) {
        case 0:
            prompt.Error(text);
            break;
        case 1:
            prompt.Information(text);
            break;
        case 2:
            prompt.Warning(text);
            break;
        case 3:
            prompt.Ask_Yes_No(text);
            break;
        case 4:
            prompt.Ask_Yes_No_Cancel(text);
            break;
        default:
            prompt.File_Written(text, QStringLiteral("/nonexistent"), "Open Folder");
            break;
        }
        QCOMPARE(title, QStringLiteral("Quillon"));
        QCOMPARE(buttons.contains(QStringLiteral("Open Folder")), kind == 5);
    }

    // A message of a few lines stands whole in the box; a message of thousands keeps the box
    // within the screen and the whole text in the details.
    void long_messages_keep_the_box_on_the_screen_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("in_details");
        QTest::newRow("short") << 3 << false;
        QTest::newRow("as many as the box shows") << 25 << false;
        QTest::newRow("one more") << 26 << true;
        QTest::newRow("thousands") << 5000 << true;
        QTest::newRow("one endless line") << -20000 << true;
    }
    void long_messages_keep_the_box_on_the_screen() {
        QFETCH(int, lines);
        QFETCH(bool, in_details);
        const QString message = Lines(lines);
        QString shown;
        QString details;
        int height = 0;
        int width = 0;
        On_Next_Box([&](QMessageBox& box) {
            shown = box.text();
            details = box.detailedText();
            height = box.sizeHint().height();
            width = box.sizeHint().width();
        });
        app::Message_Box_Prompt prompt;
        prompt.Error(message);
        QVERIFY(shown.startsWith(QStringLiteral("line 1, column 2")));
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(height <= screen.height() && width <= screen.width(),
                 qPrintable(QStringLiteral("%1 x %2").arg(width).arg(height)));
        if (in_details) {
            // The box shows the start of the message (its long runs made breakable), then "…".
            QCOMPARE(details, message);
            QVERIFY(shown.endsWith(QStringLiteral("\n\u2026")));
            QVERIFY(shown.count(u'\n') <= 25);
            QVERIFY(message.startsWith(shown.chopped(2).remove(QChar(0x200B))));
        } else {
            QCOMPARE(shown, message);
            QVERIFY(details.isEmpty());
        }
    }
};

QTEST_MAIN(Test_Message_Box_Prompt)
#include "test_message_box_prompt.moc"
