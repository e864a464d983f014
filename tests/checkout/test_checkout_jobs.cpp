// The checkout jobs on the event loop against the virtual converter of the Demo Plant, served
// in this process on loopback (a private network namespace under CTest): a run passes and
// reports its progress, a stopped run says nothing more, live values come round after round
// (an object the device lacks marked unread), discovery names the device, and addresses are
// read strictly.

#include "bacnet_ip/bacnet_udp_server.h"
#include "checkout/checkout_expected.h"
#include "checkout/checkout_run.h"
#include "image/compile_image.h"
#include "image/image_reader.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "virtual_converter.h"

#include <QSignalSpy>
#include <QTest>

using namespace checkout;

namespace {

// Demo Plant project in the source tree, an absolute path built from the source-directory macro at
// compile time.
const QString Demo = QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant");
// One Timing value passed to every job below, so the run, the live reads and discovery all use the
// same short settings.
const Timing Short{200, 1};

// Compiles the Demo folder into a fresh Image_State and reads its two banks back as the decoded
// image the converter serves; any message from Compile_Image gives nullopt, which initTestCase
// turns into a failed QVERIFY.
std::optional<image::Decoded_Image> Demo_Image(const lang::String_Table& texts) {
    const auto state = std::make_unique<image::Image_State>();
    if (!image::Compile_Image(project::Project_Paths::In_Folder(Demo), *state, texts).isEmpty())
        return std::nullopt;
    return image::Read_Image(state->Bank1_Bytes(), state->Bank2_Bytes(), texts).image;
}

} // namespace

// One converter and one BACnet/IP server, started once in initTestCase, are shared by every test;
// each job reaches them through address_.
class Test_Checkout_Jobs : public QObject {
    Q_OBJECT

    lang::String_Table texts_;
    // Kept alive for the whole test: the converter is built from it, and the tests compare against
    // its objects and device name.
    std::optional<image::Decoded_Image> image_;
    std::unique_ptr<sim::Virtual_Converter> converter_;
    // Declared after converter_, so it is destroyed first, before the model it serves goes away.
    std::unique_ptr<bacnet_ip::Udp_Server> server_;
    QString address_;

private Q_SLOTS:
    void initTestCase() {
        image_ = Demo_Image(texts_);
        QVERIFY(image_);
        converter_ = std::make_unique<sim::Virtual_Converter>(*image_, QList<sim::Plant_Device>{});
        server_ = std::make_unique<bacnet_ip::Udp_Server>(converter_->Model());
        QVERIFY(server_->Start(QHostAddress::LocalHost, 0));
        address_ = QStringLiteral("127.0.0.1:%1").arg(server_->Port());
    }

    void Target_From_The_Image() {
        const Project_Target target = Read_Project_Target(Demo, texts_);
        QCOMPARE(target.error, QString());
        // The target address comes from the project's own settings, not from the server started
        // above.
        QCOMPARE(target.address, QStringLiteral("127.0.0.1:47808"));
        QCOMPARE(target.objects, 30);
        // The expected count is taken from the image itself: the objects whose access table is
        // Write.
        QCOMPARE(target.write_objects,
                 int(std::count_if(image_->objects.begin(), image_->objects.end(), [](const auto& o) {
                     return o.table == bacnet::Access_Table::Write;
                 })));
        // A folder that does not exist gives an error text instead of a target.
        QVERIFY(!Read_Project_Target(QStringLiteral("/nonexistent"), texts_).error.isEmpty());
    }

    void Run_Passes_With_Progress() {
        Checkout_Run run(texts_);
        QSignalSpy finished(&run, &Checkout_Run::Finished);
        QSignalSpy progress(&run, &Checkout_Run::Progress);
        run.Start(Demo, address_, {Short, false});
        QVERIFY(finished.wait(10000));
        // First argument of the first Finished emission, unpacked from its QVariant.
        const auto result = finished.first().first().value<Result>();
        QCOMPARE(result.summary.failed, 0);
        QCOMPARE(result.summary.objects, 30);
        QCOMPARE(result.device.address, address_);
        QVERIFY(!progress.isEmpty());
        // The last Progress emission carries 30 and 30, matching the 30 objects of the summary.
        QCOMPARE(progress.last(), (QList<QVariant>{30, 30}));
    }

    void Stopped_Run_Says_Nothing() {
        Checkout_Run run(texts_);
        QSignalSpy finished(&run, &Checkout_Run::Finished);
        QSignalSpy failed(&run, &Checkout_Run::Failed);
        run.Start(Demo, address_, {Short, false});
        run.Stop();
        run.Start(Demo, QStringLiteral("no address"), {Short, false});
        run.Stop(); // a failure already due is dropped too
        // Waiting lets the event loop deliver anything still queued from either Start before the
        // spies are counted.
        QTest::qWait(300);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(failed.size(), 0);
    }

    void Nothing_Listening_Fails() {
        Checkout_Run run(texts_);
        QSignalSpy failed(&run, &Checkout_Run::Failed);
        // Nothing listens on port 9 of the loopback, so the run must end in Failed rather than
        // Finished.
        run.Start(Demo, QStringLiteral("127.0.0.1:9"), {Short, false});
        QVERIFY(failed.wait(5000));
        // The message is string table entry 2302 with the unreachable address filled in.
        QCOMPARE(failed.first().first().toString(),
                 texts_[2302].arg(QStringLiteral("127.0.0.1:9")));
    }

    void Live_Values_Round_After_Round() {
        Live_Values live(texts_);
        QSignalSpy values(&live, &Live_Values::Values);
        // Two objects the converter has and a last one the device lacks; the round keeps this
        // order.
        const QList<Object_Ref> objects = {{0, 0}, {3, 0}, {0, 999}};
        live.Start(address_, objects, 20, Short);
        // Two rounds show the reads repeat; five seconds is the limit.
        QVERIFY(QTest::qWaitFor([&] { return values.size() >= 2; }, 5000));
        live.Stop();
        const auto round = values.last().first().value<QList<Live_Value>>();
        QCOMPARE(round.size(), 3);
        QCOMPARE(round[0].object, objects[0]);
        QVERIFY(round[0].read);
        QVERIFY(round[1].read);
        QVERIFY(!round[2].read); // the device has no such object
        // Rounds seen at Stop; after 100 ms more, none may have been added.
        const int rounds = int(values.size());
        QTest::qWait(100);
        QCOMPARE(int(values.size()), rounds); // stopped: no more rounds
    }

    void Discovery_Names_The_Device() {
        Discovery discovery(texts_);
        QSignalSpy finished(&discovery, &Discovery::Finished);
        discovery.Start(address_, 200, Short);
        QVERIFY(finished.wait(5000));
        // Discovery sent to the server's own address finds exactly the one device.
        const auto devices = finished.first().first().value<QList<Device>>();
        QCOMPARE(devices.size(), 1);
        // Its name is the one the image's settings give the converter.
        QCOMPARE(devices[0].name, image_->settings.device_name);
        QCOMPARE(devices[0].address, address_);
        QCOMPARE(devices[0].segmentation, QStringLiteral("transmit"));
    }

    void Addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read"); // empty: refused
        // Without a port, the default passed to Parse_Address, 47808, is added.
        QTest::newRow("port from the default") << "10.0.0.5" << "10.0.0.5:47808";
        QTest::newRow("port given") << "10.0.0.5:47809" << "10.0.0.5:47809";
        QTest::newRow("blanks around") << " 10.0.0.5:1 " << "10.0.0.5:1";
        // Every row from here on must be refused: ports outside 1 to 65535, a sign or no digits, a
        // bad or missing octet, a host name or an IPv6 host.
        QTest::newRow("port 0") << "10.0.0.5:0" << "";
        QTest::newRow("port too large") << "10.0.0.5:65536" << "";
        QTest::newRow("signed port") << "10.0.0.5:+5" << "";
        QTest::newRow("empty port") << "10.0.0.5:" << "";
        QTest::newRow("octet too large") << "10.0.0.256" << "";
        QTest::newRow("three octets") << "10.0.5" << "";
        QTest::newRow("host name") << "converter" << "";
        QTest::newRow("IPv6") << "::1" << "";
    }
    void Addresses() {
        QFETCH(QString, text);
        QFETCH(QString, read);
        // Parse_Address yields nothing on refusal, compared as an empty string; otherwise
        // Address_Text renders host and port as ip:port.
        const auto address = Parse_Address(text, 47808);
        QCOMPARE(address ? Address_Text(*address) : QString(), read);
    }
};

// A core application without a GUI runs the event loop that the signal spies and waits rely on.
QTEST_GUILESS_MAIN(Test_Checkout_Jobs)
#include "test_checkout_jobs.moc"
