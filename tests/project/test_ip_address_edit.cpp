/*
 * Tests project::IP_Address_Edit, four line edits for the bytes of an IPv4 address, named after
 * the edit with 1 to 4 appended. Set and typed text is kept as is. Only the dot is handled by the
 * widget: it moves focus to the next box or, through Chain_To, to the chained edit's first box.
 * Pasting a whole address spreads it over the four boxes. Focus and paste tests need the shown,
 * active window that Window builds.
 */
#include "project/ip_address_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using project::IP_Address_Edit;

namespace {

/// Two chained addresses in one shown window, as the communication dialog chains them.
struct Window {
    // Adding the edits to top's layout makes top their parent, and top deletes them.
    QWidget top;
    IP_Address_Edit* first = new IP_Address_Edit(QStringLiteral("E_A"));
    IP_Address_Edit* second = new IP_Address_Edit(QStringLiteral("E_B"));

    Window() {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(first);
        layout->addWidget(second);
        first->Chain_To(second);
        first->Set_Octet_Texts({"1", "2", "3", "4"});
        second->Set_Octet_Texts({"5", "6", "7", "8"});
        top.show();
        // Focus moves need an active window; the tests also wait for it with qWaitForWindowActive.
        QApplication::setActiveWindow(&top);
    }
    // Finds a box by object name anywhere under top, such as "E_B1".
    QLineEdit* Box(const QString& name) const { return top.findChild<QLineEdit*>(name); }
};

} // namespace

class Test_IP_Address_Edit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boxes_are_named_and_read_as_typed() {
        IP_Address_Edit edit(QStringLiteral("E_IP"));
        QCOMPARE(edit.Octets()[0]->objectName(), QStringLiteral("E_IP1"));
        QCOMPARE(edit.Octets()[3]->objectName(), QStringLiteral("E_IP4"));
        // What the program puts in is kept as it is: the dialogs' checks judge it.
        edit.Set_Octet_Texts({"192", " 168", "", "x"});
        // Address joins the four texts with dots without checking them.
        QCOMPARE(edit.Address(), QStringLiteral("192. 168..x"));
        QCOMPARE(edit.Octet_Texts(), (IP_Address_Edit::Texts{"192", " 168", "", "x"}));
    }

    // Only the "." is the box's own: whatever else is typed stays, and the dialog's check names
    // a wrong byte when OK is pressed.
    void typing_is_kept_but_the_dot_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("highest byte") << "255"
                                      << "255";
        QTest::newRow("above a byte") << "256"
                                      << "256";
        QTest::newRow("four digits") << "1234"
                                     << "1234";
        QTest::newRow("letters and signs") << "a-1 b+2"
                                           << "a-1 b+2";
        QTest::newRow("a dot is never typed") << "1.2"
                                              << "12";
    }

    void typing_is_kept_but_the_dot() {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        IP_Address_Edit edit(QStringLiteral("E_IP"));
        // Keys go into the second box.
        QTest::keyClicks(edit.Octets()[1], keys);
        QCOMPARE(edit.Octets()[1]->text(), text);
    }

    void dot_moves_on_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("disabled");
        QTest::addColumn<QString>("to");
        QTest::newRow("next box") << "E_A1" << QString() << "E_A2";
        QTest::newRow("third to fourth") << "E_A3" << QString() << "E_A4";
        QTest::newRow("on to the chained address") << "E_A4" << QString() << "E_B1";
        // Focus stays put at the end of the chain and when the box it would move to is disabled.
        QTest::newRow("end of the chain stays") << "E_B4" << QString() << "E_B4";
        QTest::newRow("next box disabled stays") << "E_A2"
                                                 << "E_A3"
                                                 << "E_A2";
        QTest::newRow("chained box disabled stays") << "E_A4"
                                                    << "E_B1"
                                                    << "E_A4";
    }

    void dot_moves_on() {
        QFETCH(QString, from);
        QFETCH(QString, disabled);
        QFETCH(QString, to);
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.top));
        if (!disabled.isEmpty())
            window.Box(disabled)->setEnabled(false);
        QLineEdit* box = window.Box(from);
        box->setFocus();
        // Focus arrives through the event loop, so it is polled.
        QTRY_COMPARE(QApplication::focusWidget(), box);
        const QString before = box->text();
        QTest::keyClick(box, Qt::Key_Period);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(box->text(), before); // the dot is never typed
    }

    // The cursor is placed after the "1" in the first box. A whole address of four bytes, with
    // blanks trimmed, replaces all four boxes. Anything else is inserted at the cursor: "10.1.2"
    // makes box one "110.1.2", so the address reads "110.1.2.2.3.4".
    void paste_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("address");
        QTest::newRow("whole address") << "10.1.2.3"
                                       << "10.1.2.3";
        QTest::newRow("with blanks") << " 10 . 1.2.3\n"
                                     << "10.1.2.3";
        // Not a whole address: an ordinary paste into the box, left to the dialog's checks.
        QTest::newRow("three parts") << "10.1.2"
                                     << "110.1.2.2.3.4";
        QTest::newRow("a part above a byte") << "10.1.2.300"
                                             << "110.1.2.300.2.3.4";
        QTest::newRow("one byte goes into the box") << "9"
                                                    << "19.2.3.4";
        QTest::newRow("no byte") << "x"
                                 << "1x.2.3.4";
    }

    void paste() {
        QFETCH(QString, clipboard);
        QFETCH(QString, address);
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.top));
        QLineEdit* box = window.Box(QStringLiteral("E_A1"));
        box->setFocus();
        box->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(window.first->Address(), address);
        // A paste never spills into the chained edit.
        QCOMPARE(window.second->Address(), QStringLiteral("5.6.7.8"));
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets and clipboard need.
QTEST_MAIN(Test_IP_Address_Edit)
#include "test_ip_address_edit.moc"
