#pragma once

#include "bacnet_ip/bacnet_device.h"
#include "data_area.h"
#include "image/image_reader.h"

#include <QList>

#include <memory>
#include <vector>

namespace sim {

/// True when the image configures the converter as an MS/TP device (the BACnet type itself is
/// not in the image: only the fields of the chosen type are written).
bool Is_MSTP_Image(const image::Decoded_Image& image);

/// @brief The BACnet side of the virtual converter: the image's objects over the data area,
/// which the plant feeds. The objects come in image order (by type, then instance).
class Virtual_Converter : public bacnet_ip::Value_Source {
public:
    Virtual_Converter(const image::Decoded_Image& image, const QList<Plant_Device>& plant);

    bacnet_ip::Device_Model& Model() { return *model_; }
    const Data_Area& Area() const { return area_; }
    const Plant_Feed& Feed() const { return feed_; }

    /// New process values at @p seconds of simulated time.
    void Poll_Plant(double seconds) { feed_.Write(seconds, area_); }

    bacnet_ip::Value Present_Value(int object) const override;
    bacnet_ip::Write_Result Write_Present_Value(int object, const bacnet_ip::Value& value) override;
    bacnet_ip::Object_Status Status(int object) const override;

private:
    Data_Area area_{};
    Plant_Feed feed_;
    std::vector<Object_Place> places_;
    std::unique_ptr<bacnet_ip::Device_Model> model_;
};

} // namespace sim
