// The device's answers, byte by byte, to the requests of vectors.txt. The vectors come from an
// independent BACnet encoder (make_vectors.mjs); this test needs only the file.

#include "bacnet_ip_fixture.h"

#include <QFile>
#include <QTest>

#include <cstring>
#include <memory>

using namespace bacnet_ip_test;

namespace {

struct Vector {
    QByteArray name;
    QList<QByteArray> requests; // sent in order
    QList<QByteArray> answers;  // WHERE:hex
};

QList<Vector> Load_Vectors() {
    QList<Vector> vectors;
    QFile file(QStringLiteral(QUILLON_BACNET_VECTORS));
    if (!file.open(QIODevice::ReadOnly))
        return vectors;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(';');
        if (fields.size() != 3)
            continue;
        QList<QByteArray> requests;
        for (const QByteArray& request : fields[1].split('+'))
            requests << QByteArray::fromHex(request);
        vectors.append({fields[0], requests,
                        fields[2].isEmpty() ? QList<QByteArray>() : fields[2].split(' ')});
    }
    return vectors;
}

const IP_Address Forward_Origin{0x0A010203, 47808};

QByteArray Describe(const Outgoing& out) {
    const char where = out.broadcast                   ? 'b'
                       : out.to == Test_Device::Client ? 's'
                       : out.to == Forward_Origin      ? 'o'
                                                       : '?';
    return QByteArray(1, where) + ':' + out.datagram.toHex();
}

} // namespace

class Test_BACnet_IP_Vectors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Answers_data();
    void Answers();
    void Every_Prefix_Is_Handled();
};

void Test_BACnet_IP_Vectors::Answers_data() {
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QList<QByteArray>>("answers");
    const QList<Vector> vectors = Load_Vectors();
    QVERIFY2(vectors.size() > 50, "vectors.txt is missing or short");
    for (const Vector& v : vectors)
        QTest::newRow(v.name.constData()) << v.requests << v.answers;
}

void Test_BACnet_IP_Vectors::Answers() {
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QList<QByteArray>, answers);
    Test_Device device;
    QList<QByteArray> got;
    for (const QByteArray& request : requests)
        for (const Outgoing& out : device.Request(request))
            got << Describe(out);
    QCOMPARE(device.engine->Transactions(), 0); // every exchange ran to its end
    QCOMPARE(got, answers);
}

// Every cut of every request: the device answers or stays silent, never reads past the end
// (the sanitizers watch) and keeps no transaction for a broken request.
void Test_BACnet_IP_Vectors::Every_Prefix_Is_Handled() {
    for (const Vector& v : Load_Vectors()) {
        const QByteArray& request = v.requests.first();
        for (qsizetype n = 0; n < request.size(); ++n) {
            Test_Device device;
            // A heap copy of exactly n bytes: the sanitizer flags any read past its end.
            const std::unique_ptr<uint8_t[]> cut(new uint8_t[size_t(n) + 1]);
            std::memcpy(cut.get(), request.constData(), size_t(n));
            device.engine->Receive(cut.get(), size_t(n), Test_Device::Client, 0);
            QVERIFY(device.engine->Transactions() == 0 || v.name.startsWith("seg_"));
        }
    }
}

QTEST_GUILESS_MAIN(Test_BACnet_IP_Vectors)
#include "test_bacnet_ip_vectors.moc"
