/*
 * Provides the program's single network backend. The first call to Network() or
 * Unavailable_Reason() finds the module beside the program and loads it through Load_Backend. When
 * that fails, it keeps a backend whose sockets refuse to bind and whose requests fail on the next
 * event-loop turn. The backend and the reason are built once and shared for the rest of the run.
 */
#include "net/network.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QObject>
#include <QTimer>

namespace net {

namespace {

/// The module's folder, from the program's folder: the same in a build tree (bin, tests and
/// bench beside lib) as in an installation (bin beside lib).
constexpr const char* Module_Folder = "../" QUILLON_MODULE_DIR;
constexpr const char* Module_File = "quillon-network.so";

// Every call fails or does nothing, so callers take their usual failure paths.
class Refused_Socket final : public Udp_Socket {
public:
    bool Bind(uint32_t, uint16_t, bool) override { return false; }
    void Close() override {}
    uint32_t Local_Ip() const override { return 0; }
    uint16_t Local_Port() const override { return 0; }
    bool Send(const QByteArray&, uint32_t, uint16_t) override { return false; }
    void Set_Receiver(Receiver, std::function<void()>, qint64) override {}
};

/// A request that fails on the next turn of the event loop, as a real one that cannot connect.
class Failed_Request final : public Http_Request {
public:
    explicit Failed_Request(Http_Client::Done done) {
        // The timer is tied to context_, so destroying the request before the loop turns drops the
        // call; Abort only sets the flag checked when it fires.
        QTimer::singleShot(0, &context_, [this, done = std::move(done)] {
            if (!aborted_)
                done(false, {});
        });
    }
    void Abort() override { aborted_ = true; }

private:
    QObject context_;
    bool aborted_ = false;
};

class Failed_Client final : public Http_Client {
public:
    std::unique_ptr<Http_Request> Get(const QUrl&, Done done) override {
        return std::make_unique<Failed_Request>(std::move(done));
    }
};

class Unavailable_Backend final : public Backend {
public:
    std::unique_ptr<Udp_Socket> Make_Udp_Socket() override {
        return std::make_unique<Refused_Socket>();
    }
    std::unique_ptr<Http_Client> Make_Http_Client() override {
        return std::make_unique<Failed_Client>();
    }
    QList<uint32_t> Ipv4_Broadcasts() override { return {}; }
    std::optional<uint32_t> Ipv4_Address(const QString&) override { return std::nullopt; }
};

// Without an application object, the folder comes from /proc/self/exe, the link to the running
// executable on Linux.
QString Program_Folder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

QString Module_Path(const QString& program_folder) {
    // cleanPath folds the leading ".." of the module folder against the program folder, so the
    // result has no ".." step left in it.
    return QDir::cleanPath(QDir(program_folder).filePath(QLatin1String(Module_Folder)) + u'/' +
                           QLatin1String(Module_File));
}

std::unique_ptr<Backend> Load_Backend(const QString& path, QString* error) {
    // Never unloaded: the backend's objects live as long as the program.
    QLibrary module(path);
    using Entry = Backend* (*)();
    // The entry point is looked up by its unmangled C name; a missing module or symbol gives a
    // null pointer and QLibrary's error text.
    const auto entry = reinterpret_cast<Entry>(module.resolve("quillon_network_backend"));
    if (entry)
        if (Backend* backend = entry())
            return std::unique_ptr<Backend>(backend);
    if (error)
        *error = module.errorString();
    return std::make_unique<Unavailable_Backend>();
}

namespace {

struct Loaded_Backend {
    std::unique_ptr<Backend> backend;
    QString error;
};

const Loaded_Backend& The_Backend() {
    // A function-local static is initialized once, even when threads race to the first call, so
    // the module is loaded and the warning logged once.
    static const Loaded_Backend loaded = [] {
        Loaded_Backend result;
        result.backend = Load_Backend(Module_Path(Program_Folder()), &result.error);
        if (!result.error.isEmpty())
            qWarning("No network: %s", qUtf8Printable(result.error));
        return result;
    }();
    return loaded;
}

} // namespace

Backend& Network() {
    return *The_Backend().backend;
}

QString Unavailable_Reason() {
    return The_Backend().error;
}

// The highest byte comes first: 0xC0A8010A gives 192.168.1.10.
QString Ipv4_Text(uint32_t ip) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ip >> 24)
        .arg((ip >> 16) & 0xFF)
        .arg((ip >> 8) & 0xFF)
        .arg(ip & 0xFF);
}

} // namespace net
