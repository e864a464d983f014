/*
 * Writes classic libpcap files by hand. Open truncates the file and writes the 24-byte global
 * header. Each Write then builds IPv4 and UDP headers around the payload through Packet, prefixes
 * a 16-byte record header and flushes. The file and record headers are little-endian, while the
 * packet headers are in big-endian network order. identification_ rises by one per packet and
 * wraps at 65536, and nothing is written unless Open succeeded.
 */
#include "pcap_writer.h"

namespace sim {

namespace {

constexpr uint32_t Linktype_Raw = 101; // raw IPv4/IPv6, no link header
constexpr int IPv4_Header = 20;
constexpr int UDP_Header = 8;

void Put_LE32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char(v >> (8 * i)));
}

void Put_LE16(QByteArray& out, uint16_t v) {
    out.append(char(v));
    out.append(char(v >> 8));
}

void Put_BE16(QByteArray& out, uint16_t v) {
    out.append(char(v >> 8));
    out.append(char(v));
}

void Put_BE32(QByteArray& out, uint32_t v) {
    Put_BE16(out, uint16_t(v >> 16));
    Put_BE16(out, uint16_t(v));
}

// Ones'-complement sum of big-endian 16-bit words, with carries folded back in and the result
// inverted. It is computed while the checksum field still holds zero.
uint16_t Header_Checksum(const QByteArray& header) {
    uint32_t sum = 0;
    for (int i = 0; i + 1 < header.size(); i += 2)
        sum += (uint32_t(uint8_t(header[i])) << 8) | uint8_t(header[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

} // namespace

bool Pcap_Writer::Open(const QString& path) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header;
    Put_LE32(header, 0xA1B2C3D4); // microsecond timestamps, written little-endian
    Put_LE16(header, 2);
    Put_LE16(header, 4);
    Put_LE32(header, 0); // time zone: UTC
    Put_LE32(header, 0); // accuracy
    Put_LE32(header, 65535);
    Put_LE32(header, Linktype_Raw);
    return file_.write(header) == header.size() && file_.flush();
}

QByteArray Pcap_Writer::Packet(uint32_t from_ip, uint16_t from_port, uint32_t to_ip,
                               uint16_t to_port, const QByteArray& payload,
                               uint16_t identification) {
    const int udp_length = UDP_Header + int(payload.size());
    QByteArray ip;
    ip.append(char(0x45)); // version 4, 5 words
    ip.append(char(0));
    Put_BE16(ip, uint16_t(IPv4_Header + udp_length));
    Put_BE16(ip, identification);
    Put_BE16(ip, 0x4000); // don't fragment
    ip.append(char(64));  // time to live
    ip.append(char(17));  // UDP
    Put_BE16(ip, 0);      // checksum, below
    Put_BE32(ip, from_ip);
    Put_BE32(ip, to_ip);
    const uint16_t checksum = Header_Checksum(ip);
    // Patched in once both addresses are present and before the UDP header is appended, so the
    // checksum covers only the 20 IPv4 bytes.
    ip[10] = char(checksum >> 8);
    ip[11] = char(checksum);
    Put_BE16(ip, from_port);
    Put_BE16(ip, to_port);
    Put_BE16(ip, uint16_t(udp_length));
    Put_BE16(ip, 0); // no UDP checksum (allowed over IPv4)
    return ip + payload;
}

void Pcap_Writer::Write(uint32_t from_ip, uint16_t from_port, uint32_t to_ip, uint16_t to_port,
                        const QByteArray& payload, int64_t msecs) {
    if (!file_.isOpen())
        return;
    const QByteArray packet =
        Packet(from_ip, from_port, to_ip, to_port, payload, identification_++);
    QByteArray record;
    // Splits milliseconds into seconds and microseconds: 1234567 ms gives 1234 s and 567000 µs.
    Put_LE32(record, uint32_t(msecs / 1000));
    Put_LE32(record, uint32_t((msecs % 1000) * 1000));
    Put_LE32(record, uint32_t(packet.size()));
    Put_LE32(record, uint32_t(packet.size()));
    file_.write(record + packet);
    file_.flush(); // the file is whole whenever the simulator is stopped
}

} // namespace sim
