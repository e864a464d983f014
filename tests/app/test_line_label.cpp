#include "app/line_label.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class Test_Line_Label : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A click on the caption reports the target, as a rich-text link does; a click beside the
    // caption, a press that leaves the caption, or another button does not.
    void only_a_click_on_the_caption_follows_the_link() {
        app::Link_Label label;
        label.Set_Link(QUrl("https://example.com/a?b=<c>"), "<b>Details</b> & more");
        label.resize(label.sizeHint().width() + 200, label.sizeHint().height());
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QSignalSpy followed(&label, &QLabel::linkActivated);
        const QPoint on_caption(5, label.height() / 2);
        const QPoint beside(label.width() - 5, label.height() / 2);

        QTest::mouseClick(&label, Qt::LeftButton, {}, beside);
        QTest::mouseClick(&label, Qt::RightButton, {}, on_caption);
        QTest::mousePress(&label, Qt::LeftButton, {}, on_caption);
        QTest::mouseRelease(&label, Qt::LeftButton, {}, beside);
        QCOMPARE(followed.count(), 0);

        QTest::mouseClick(&label, Qt::LeftButton, {}, on_caption);
        QCOMPARE(followed.count(), 1);
        QCOMPARE(followed[0][0].toString(), QString("https://example.com/a?b=%3Cc%3E"));
    }

    // The caption is plain text, whatever it holds, shown as a link is.
    void the_caption_is_plain_text_in_the_link_colour() {
        app::Link_Label label;
        label.Set_Link(QUrl("https://example.com"), "<b>Details</b>");
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.foregroundRole(), QPalette::Link);
        QVERIFY(label.font().underline());
        QLabel plain("<b>Details</b>");
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(label.font());
        QCOMPARE(label.sizeHint(), plain.sizeHint());
    }
};

QTEST_MAIN(Test_Line_Label)
#include "test_line_label.moc"
