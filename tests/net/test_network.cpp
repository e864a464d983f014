/*
 * Tests the network layer. net::Network() gives the backend that makes UDP sockets and HTTP
 * clients and reads IPv4 addresses, and Load_Backend loads that backend from a separate module
 * file located by Module_Path. Sockets are bound first and then given a receiver. Datagrams arrive
 * through the event loop, which is why the checks poll with QTRY_*. Other tests check that the GUI
 * program does not link Qt Network and that a missing module is reported without stopping the
 * program or the command-line tool.
 */
#include "net/network.h"
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr uint32_t Loopback = 0x7F000001;

/// Every datagram a socket received, and how many times its batch ended.
struct Received {
    QList<net::Datagram> datagrams;
    int batches = 0;
    // The first callback gets each datagram and the second is counted as the end of a batch.
    // max_size is passed on as the largest datagram size kept; the default of -1 left the client's
    // "answer" whole. The lambdas hold this, so a Received must stay alive while its socket can
    // deliver.
    void Attach(net::Udp_Socket& socket, qint64 max_size = -1) {
        socket.Set_Receiver([this](const net::Datagram& d) { datagrams << d; },
                            [this] { ++batches; }, max_size);
    }
};

} // namespace

class Test_Network : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Network and the ten libraries it brings are loaded by the first network use, not by
    // the start: a layer that links it again would bring that cost back to every start.
    void the_configurator_does_not_link_qt_network() {
        // readelf lists the executable's dynamic section, where needed libraries appear. Finding
        // Widgets there shows the output is real, so the absence of Network means something; the
        // output is printed on failure.
        QProcess readelf;
        readelf.start("readelf", {"--dynamic", QUILLON_GUI_EXE});
        QVERIFY(readelf.waitForFinished(30000));
        const QByteArray dynamic = readelf.readAllStandardOutput();
        QVERIFY2(dynamic.contains("libQt6Widgets"), dynamic);
        QVERIFY2(!dynamic.contains("libQt6Network"), dynamic);
    }

    void the_module_lies_beside_the_program_folder() {
        // QUILLON_MODULE_DIR is relative, starting at "lib/". Module_Path takes the program's
        // folder, steps to its parent and appends the module path, so "/usr/bin" gives
        // "/usr/lib/.../quillon-network.so" and a build's "/b/tests" gives "/b/lib/...".
        const QString file = QStringLiteral(QUILLON_MODULE_DIR "/quillon-network.so");
        QVERIFY(file.startsWith("lib/") && file.endsWith("/quillon/quillon-network.so"));
        QCOMPARE(net::Module_Path("/usr/bin"), "/usr/" + file);
        QCOMPARE(net::Module_Path("/b/tests"), "/b/" + file);
    }

    void datagrams_go_both_ways_on_loopback() {
        net::Backend& backend = net::Network();
        const auto server = backend.Make_Udp_Socket();
        const auto client = backend.Make_Udp_Socket();
        // Port 0 lets the system choose, and Local_Port reads the chosen port back; the client
        // binds to address 0 and port 0.
        QVERIFY(server->Bind(Loopback, 0));
        QVERIFY(client->Bind(0, 0));
        QCOMPARE(server->Local_Ip(), Loopback);
        Received at_server, at_client;
        at_server.Attach(*server, 4);
        at_client.Attach(*client);

        QVERIFY(client->Send("request", Loopback, server->Local_Port()));
        QTRY_COMPARE(at_server.datagrams.size(), 1);
        // Cut to the receiver's size; the sender as the system saw it.
        QCOMPARE(at_server.datagrams[0].data, QByteArray("requ"));
        QCOMPARE(at_server.datagrams[0].ip, Loopback);
        QCOMPARE(at_server.datagrams[0].port, client->Local_Port());
        // One datagram read gives one batch end.
        QCOMPARE(at_server.batches, 1);

        QVERIFY(server->Send("answer", Loopback, client->Local_Port()));
        QTRY_COMPARE(at_client.datagrams.size(), 1);
        QCOMPARE(at_client.datagrams[0].data, QByteArray("answer"));
        QCOMPARE(at_client.datagrams[0].port, server->Local_Port());
    }

    void a_shared_port_takes_a_second_socket_and_a_plain_one_does_not() {
        net::Backend& backend = net::Network();
        const auto first = backend.Make_Udp_Socket();
        const auto shared = backend.Make_Udp_Socket();
        const auto plain = backend.Make_Udp_Socket();
        // The third Bind argument asks to share the port. A second socket that also asks can bind
        // to it, while a socket that does not ask is refused the port in use.
        QVERIFY(first->Bind(Loopback, 0, true));
        QVERIFY(shared->Bind(Loopback, first->Local_Port(), true));
        QVERIFY(!plain->Bind(Loopback, first->Local_Port()));
    }

    // A receiver that destroys its own socket stops the reading there.
    void a_receiver_may_destroy_its_socket() {
        net::Backend& backend = net::Network();
        auto server = backend.Make_Udp_Socket();
        const auto client = backend.Make_Udp_Socket();
        QVERIFY(server->Bind(Loopback, 0));
        QVERIFY(client->Bind(Loopback, 0));
        int seen = 0;
        // server is captured by reference, so reset() destroys the socket inside its own callback.
        // The port is read before sending because server is empty afterwards, and the 50 ms wait
        // gives a second delivery time to show up as seen == 2.
        server->Set_Receiver([&](const net::Datagram&) {
            ++seen;
            server.reset();
        });
        const uint16_t port = server->Local_Port();
        QVERIFY(client->Send("one", Loopback, port));
        QVERIFY(client->Send("two", Loopback, port));
        QTRY_VERIFY(!server);
        QTest::qWait(50);
        QCOMPARE(seen, 1);
    }

    void addresses_read_as_ipv4_or_not_at_all_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ip"); // -1: not an IPv4 address
        QTest::newRow("dotted") << "192.168.1.10" << qint64(0xC0A8010A);
        QTest::newRow("limits") << "255.255.255.255" << qint64(0xFFFFFFFF);
        QTest::newRow("any") << "0.0.0.0" << qint64(0);
        QTest::newRow("too large") << "256.1.1.1" << qint64(-1);
        QTest::newRow("IPv6") << "::1" << qint64(-1);
        QTest::newRow("IPv4 as IPv6") << "::ffff:10.0.0.1" << qint64(-1);
        QTest::newRow("name") << "converter" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void addresses_read_as_ipv4_or_not_at_all() {
        QFETCH(QString, text);
        QFETCH(qint64, ip);
        const std::optional<uint32_t> read = net::Network().Ipv4_Address(text);
        QCOMPARE(read ? qint64(*read) : qint64(-1), ip);
        // Every accepted address must print back to the exact text it came from.
        if (read)
            QCOMPARE(net::Ipv4_Text(*read), text);
    }

    // A missing module leaves the program running: sockets refuse, requests fail later (never
    // inside the call that asked), and the reason names the file.
    void without_the_module_everything_is_refused() {
        QString error;
        // Even with the file missing, a backend is returned and used below, and the reason is
        // written to error.
        const auto backend = net::Load_Backend("/nonexistent/quillon-network.so", &error);
        QVERIFY2(error.contains("quillon-network.so"), qPrintable(error));
        QVERIFY(!backend->Make_Udp_Socket()->Bind(0, 0));
        QVERIFY(backend->Ipv4_Broadcasts().isEmpty());
        QVERIFY(!backend->Ipv4_Address("10.0.0.1"));

        const auto client = backend->Make_Http_Client();
        QList<bool> answers;
        const auto request = client->Get(QUrl("http://127.0.0.1:1/"),
                                         [&](bool answered, auto&) { answers << answered; });
        // The callback has not run inside Get; it comes later through the event loop, once, with
        // false.
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE(answers, QList<bool>{false});

        const auto aborted = client->Get(QUrl("http://127.0.0.1:1/"),
                                         [&](bool answered, auto&) { answers << answered; });
        // An aborted request never calls back: after the wait, answers still holds only the first
        // answer.
        aborted->Abort();
        QTest::qWait(20);
        QCOMPARE(answers.size(), 1);
    }

    // A command-line program whose module is missing: its network commands fail with the
    // reason, and a valid address is not refused as bad usage.
    void network_commands_without_the_module_fail_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("scan") << QStringList{"scan", "127.0.0.1"};
        QTest::newRow("discover") << QStringList{"discover", "--target", "127.0.0.1"};
        QTest::newRow("checkout") << QStringList{"checkout", "Plant", "127.0.0.1"};
    }
    void network_commands_without_the_module_fail() {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        // The CLI is copied alone into a new bin folder, so Module_Path finds no module next to
        // it.
        const QString alone = folder.filePath("bin/quillon-cli");
        QVERIFY(QDir().mkpath(folder.filePath("bin")));
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILLON_CLI"), alone));
        const Cli_Result result = Run_Program(alone, arguments);
        QCOMPARE(result.exit_code, 1);
        QVERIFY2(result.err.contains("quillon-cli: no network: ") &&
                     result.err.contains("quillon-network.so"),
                 result.err.constData());
    }
};

QTEST_GUILESS_MAIN(Test_Network)
#include "test_network.moc"
