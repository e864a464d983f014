#include "app/message_box_prompt.h"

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
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1, column 2: not a number").arg(i);
    return lines.join(u'\n');
}

} // namespace

class Test_Message_Box_Prompt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A message of a few lines stands whole in the box; a message of thousands keeps the box
    // within the screen and the whole text in the details.
    void long_messages_keep_the_box_on_the_screen_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("in_details");
        QTest::newRow("short") << 3 << false;
        QTest::newRow("as many as the box shows") << 25 << false;
        QTest::newRow("one more") << 26 << true;
        QTest::newRow("thousands") << 5000 << true;
    }
    void long_messages_keep_the_box_on_the_screen() {
        QFETCH(int, lines);
        QFETCH(bool, in_details);
        const QString message = Lines(lines);
        QString shown;
        QString details;
        int height = 0;
        On_Next_Box([&](QMessageBox& box) {
            shown = box.text();
            details = box.detailedText();
            height = box.sizeHint().height();
        });
        app::Message_Box_Prompt prompt;
        prompt.Error(message);
        QVERIFY(shown.startsWith(QStringLiteral("line 1, column 2")));
        QVERIFY2(height <= QGuiApplication::primaryScreen()->availableGeometry().height(),
                 qPrintable(QString::number(height)));
        if (in_details) {
            QCOMPARE(details, message);
            QVERIFY(shown.contains(QStringLiteral("line 25,")) && !shown.contains("line 26,"));
        } else {
            QCOMPARE(shown, message);
            QVERIFY(details.isEmpty());
        }
    }
};

QTEST_MAIN(Test_Message_Box_Prompt)
#include "test_message_box_prompt.moc"
