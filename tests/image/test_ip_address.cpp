/*
 * Table-driven tests of splitting, normalising and joining IP address texts. split checks that an
 * accepted text fills the four boxes with its parts, blanks around each part dropped but digits
 * kept as typed, and that a refused text leaves all four boxes as they were. normalised checks the
 * address Normalised_IP_Address returns, where other white-space characters and signs are accepted
 * and an empty string stands for refusal. The last test checks that joining keeps each box's text
 * untouched.
 */
#include "image/ip_address.h"

#include <QTest>

using image::IP_Parts;

class Test_IP_Address : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("parts"); // the boxes afterwards

        // Marker texts: any write to the boxes on refusal shows up as a difference from these.
        const QStringList untouched{"a", "b", "c", "d"};
        QTest::newRow("plain") << "192.168.2.205" << true << QStringList{"192", "168", "2", "205"};
        QTest::newRow("blanks around parts")
            << "  10 . 0 .1. 7  " << true << QStringList{"10", "0", "1", "7"};
        QTest::newRow("bounds") << "0.0.255.255" << true << QStringList{"0", "0", "255", "255"};
        // Split keeps 010 as typed, unlike the normalised form below.
        QTest::newRow("leading zeros kept as typed")
            << "010.1.1.1" << true << QStringList{"010", "1", "1", "1"};
        QTest::newRow("three parts") << "192.168.2" << false << untouched;
        QTest::newRow("five parts") << "1.2.3.4.5" << false << untouched;
        QTest::newRow("256") << "192.168.2.256" << false << untouched;
        QTest::newRow("negative") << "192.-1.2.3" << false << untouched;
        QTest::newRow("blank part") << "192..2.3" << false << untouched;
        QTest::newRow("only blanks in a part") << "192. .2.3" << false << untouched;
        QTest::newRow("not a number") << "192.168.x.1" << false << untouched;
        QTest::newRow("hex") << "0x10.1.1.1" << false << untouched;
        QTest::newRow("no dot") << "192168" << false << untouched;
        QTest::newRow("empty") << "" << false << untouched;
    }

    void split() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QStringList, parts);
        // The boxes start as a to d, the same markers the refused rows expect.
        IP_Parts boxes{"a", "b", "c", "d"};
        QCOMPARE(image::Split_IP_Address(text, boxes), ok);
        // The boxes are read through begin and end to compare with the expected list.
        QCOMPARE(QStringList(boxes.begin(), boxes.end()), parts);
    }

    void normalised_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address"); // empty: refused

        QTest::newRow("plain") << "192.168.2.205"
                               << "192.168.2.205";
        // Form feed, vertical tab, no-break space and next line are all dropped like blanks.
        QTest::newRow("form feed") << "127.0.0.1\f"
                                   << "127.0.0.1";
        QTest::newRow("vertical tab") << "\v127.0.0.1"
                                      << "127.0.0.1";
        QTest::newRow("no-break space") << QString("127.0.0.1") + QChar(0xA0) << "127.0.0.1";
        QTest::newRow("next line") << QString("127.0") + QChar(0x85) + ".0.1"
                                   << "127.0.0.1";
        QTest::newRow("blanks around dots") << "127 . 0 . 0 . 1"
                                            << "127.0.0.1";
        // Leading zeros and signs are dropped here: 010 gives 10, +1 gives 1, -0 gives 0 and 001
        // gives 1.
        QTest::newRow("leading zeros and signs") << "010.+1.-0.001"
                                                 << "10.1.0.1";
        QTest::newRow("256") << "192.168.2.256"
                             << "";
        // A blank inside a part is refused, while blanks around the dots are not.
        QTest::newRow("inner blank") << "12 7.0.0.1"
                                     << "";
    }

    void normalised() {
        QFETCH(QString, text);
        QFETCH(QString, address);
        // value_or turns a refused address into the empty string the data rows use.
        QCOMPARE(image::Normalised_IP_Address(text).value_or(QString()), address);
    }

    void join_keeps_the_texts_as_typed() {
        // Nothing is trimmed or checked: the empty box gives two dots in a row and x stays.
        QCOMPARE(image::Join_IP_Address({"192", " 168", "", "x"}), QStringLiteral("192. 168..x"));
    }
};

QTEST_GUILESS_MAIN(Test_IP_Address)
#include "test_ip_address.moc"
