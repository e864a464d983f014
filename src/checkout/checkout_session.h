#pragma once

#include "bacnet_ip/bacnet_udp_client.h"
#include "checkout/checkout_run.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

/// One device as the checkout jobs talk to it: the client's UDP loop, what the device takes,
/// and reads of many properties split into as few requests as it allows.
namespace checkout {

class Device_Session {
public:
    using Answered = std::function<void(const bacnet_ip::Answer&)>;
    /// Every property asked, in order; or the failure that ended the reads.
    using Read_Done = std::function<void(const QList<bacnet_ip::Property_Value>& values,
                                         const std::optional<bacnet_ip::Answer>& failure)>;
    using Progress = std::function<void(int done, int total)>;

    explicit Device_Session(const Timing& timing);
    /// Binds the client's socket; the reason when the system refuses.
    QString Open();

    bacnet_ip::Udp_Client& Loop() { return loop_; }
    bacnet_ip::Peer_Device device;

    /// Reads the device object's identifier, name, vendor, max-APDU and segmentation (by the
    /// wildcard instance) and takes the last two for the requests that follow.
    void Read_Device(Answered done);
    void Read(const bacnet_ip::Property_Ref& ref, Answered done);
    void Write(const bacnet_ip::Property_Ref& ref, const bacnet_ip::Value& value,
               std::optional<uint8_t> priority, Answered done);
    /// Reads @p refs with ReadPropertyMultiple, @p answer_bytes per property at most: split to
    /// the device's sizes, and a request the device cannot answer whole split again in halves.
    void Read_Many(const QList<bacnet_ip::Property_Ref>& refs, int answer_bytes, Read_Done done,
                   Progress progress = {});

private:
    struct Batch_Run;
    void Next_Batch(const std::shared_ptr<Batch_Run>& run);

    bacnet_ip::Udp_Client loop_;
};

/// An answer whose outcome is @p outcome: for requests the client refused to send.
bacnet_ip::Answer Refused(bacnet_ip::Outcome outcome = bacnet_ip::Outcome::Too_Long);

} // namespace checkout
