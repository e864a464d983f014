/*
 * Connects a decoded configuration image to the BACnet device model. The constructor records where
 * each image object lives in the data area, then builds the model from an identity and object list
 * derived from the image, with itself as the value source. The model's reads, writes and status
 * queries index places_ by object position, so places_ and the object list must keep the same
 * image order. Plant values reach the data area through feed_.
 */
#include "virtual_converter.h"

namespace sim {

namespace {

bacnet_ip::Device_Identity Identity(const image::Decoded_Image& image) {
    const image::Image_Settings& s = image.settings;
    bacnet_ip::Device_Identity identity;
    // An MS/TP image uses its MS/TP instance, and any other image uses its BACnet/IP device id.
    identity.instance = Is_MSTP_Image(image) ? s.mstp_device_instance : s.bacnet_ip_device_id;
    identity.name = s.device_name;
    identity.description = QStringLiteral("HART/BACnet converter");
    identity.vendor_name = QStringLiteral("Quillon");
    identity.model_name = QStringLiteral("Virtual converter");
    identity.firmware_revision = s.version_text;
    identity.application_software_version = QStringLiteral("converter-sim");
    return identity;
}

QList<bacnet_ip::Object_Spec> Objects(const image::Decoded_Image& image) {
    QList<bacnet_ip::Object_Spec> specs;
    specs.reserve(qsizetype(image.objects.size()));
    for (const image::Image_Object& object : image.objects) {
        bacnet_ip::Object_Spec spec;
        spec.type = uint16_t(object.object_type);
        spec.instance = object.instance;
        spec.name = object.name;
        spec.description = object.name; // as the EDE file describes it
        spec.units = object.unit;
        spec.writable = object.table == bacnet::Access_Table::Write;
        // Every object gets the same state count, whatever its type.
        spec.number_of_states = 255;
        specs << spec;
    }
    return specs;
}

} // namespace

bool Is_MSTP_Image(const image::Decoded_Image& image) {
    return image.settings.mstp_baud != 0; // every MS/TP image carries its baud rate
}

Virtual_Converter::Virtual_Converter(const image::Decoded_Image& image,
                                     const QList<Plant_Device>& plant)
    : feed_(image.hart, plant) {
    places_.reserve(image.objects.size());
    for (const image::Image_Object& object : image.objects)
        places_.push_back(Object_Place::Of(object));
    // The model is built last because it receives *this as its value source, and places_ must
    // already be filled before it can call back.
    model_ = std::make_unique<bacnet_ip::Device_Model>(Identity(image), Objects(image), *this);
}

bacnet_ip::Value Virtual_Converter::Present_Value(int object) const {
    return Read_Value(places_[size_t(object)], area_);
}

bacnet_ip::Write_Result Virtual_Converter::Write_Present_Value(int object,
                                                               const bacnet_ip::Value& value) {
    return Write_Value(places_[size_t(object)], value, area_);
}

bacnet_ip::Object_Status Virtual_Converter::Status(int object) const {
    // Reliability is judged from the object's place, the data area and the bytes the feed reports
    // as silent.
    return {Reliability(places_[size_t(object)], area_, feed_.Silent_Bytes()), false, false};
}

} // namespace sim
