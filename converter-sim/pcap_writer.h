#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace sim {

/// @brief Writes UDP datagrams to a classic libpcap file (link type raw IPv4), each with the
/// IPv4 and UDP headers it travelled with, so that tshark and Wireshark dissect it.
class Pcap_Writer {
public:
    /// Creates @p path and writes the file header; false when it cannot.
    bool Open(const QString& path);
    bool Is_Open() const { return file_.isOpen(); }
    QString Error() const { return file_.errorString(); }

    /// One datagram from @p from_ip:@p from_port to @p to_ip:@p to_port (host order), at
    /// @p msecs since the epoch.
    void Write(uint32_t from_ip, uint16_t from_port, uint32_t to_ip, uint16_t to_port,
               const QByteArray& payload, int64_t msecs);

    /// The record bytes of one datagram: IPv4 header, UDP header, payload.
    static QByteArray Packet(uint32_t from_ip, uint16_t from_port, uint32_t to_ip, uint16_t to_port,
                             const QByteArray& payload, uint16_t identification = 0);

private:
    QFile file_;
    uint16_t identification_ = 0;
};

} // namespace sim
