#include "bacnet_link.h"

#include <QDateTime>
#include <QNetworkInterface>

namespace sim {

namespace {

// The broadcast address of the network @p address is on, or null.
QHostAddress Broadcast_Of(const QHostAddress& address) {
    if (address.isLoopback())
        return {};
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip() == address)
                return entry.broadcast();
    return {};
}

} // namespace

bool Start_Bacnet_Link(bacnet_ip::Udp_Server& server, const QHostAddress& address, uint16_t port,
                       Pcap_Writer& pcap) {
    server.Set_Tap([&pcap](const bacnet_ip::IP_Address& from, const bacnet_ip::IP_Address& to,
                           const QByteArray& data) {
        pcap.Write(from.ip, from.port, to.ip, to.port, data, QDateTime::currentMSecsSinceEpoch());
    });
    if (!server.Start(address, port))
        return false;
    const QHostAddress broadcast = Broadcast_Of(address);
    server.Set_Broadcast(broadcast, 0); // none (loopback): the asker hears the answer
    if (!broadcast.isNull())            // where the system lets them: a tool's Who-Is still gets in
        server.Listen_To_Broadcasts(broadcast);
    return true;
}

} // namespace sim
