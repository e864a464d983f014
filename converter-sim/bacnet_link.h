#pragma once

#include "bacnet_ip/bacnet_udp_server.h"
#include "pcap_writer.h"

#include <QHostAddress>

namespace sim {

/// @brief Starts @p server as the virtual converter's BACnet/IP link on @p address:@p port
/// (0 picks a free one), with every datagram received and sent copied to @p pcap when it is
/// open. Answers meant for everyone (I-Am) go to the broadcast address of the listening
/// address's network; on an address without one (loopback) they go to the one who asked. On
/// such a network the server also takes in broadcast requests (Who-Is) on that broadcast
/// address and on 255.255.255.255. False when the address cannot be bound.
bool Start_Bacnet_Link(bacnet_ip::Udp_Server& server, const QHostAddress& address, uint16_t port,
                       Pcap_Writer& pcap);

} // namespace sim
