/*
 * Rebuilds the whole image from the project's files in a fixed order: reset, communication
 * settings, device addresses, HART bank, BACnet objects, then serialisation of both banks. Any
 * section's message stops the compile, leaving Complete false. Bank 1 is the parameter block with
 * its checksum stored last, so the sum covers every earlier write. Bank 2 holds the BACnet object
 * area followed directly by the HART section.
 */
#include "image/compile_image.h"

#include "base/converter_facts.h"
#include "image/bacnet_section.h"
#include "image/bank_fields.h"
#include "image/byte_order.h"
#include "image/comm_section.h"
#include "image/hart_section.h"

#include <QDir>

#include <algorithm>

namespace image {

namespace {

using fields::Bank1_At;

// Zero, then the fixed fields and the addresses a project without settings gets.
void Reset_Parameter_Block(std::span<uint8_t> block) {
    std::fill(block.begin(), block.end(), uint8_t{0});
    for (const Bank_Field& field : fields::Bank1)
        if (field.role == Field_Role::Fixed)
            Put_Field(block, 0, field, field.usual);
    Put_Field(block, 0, Bank1_At(bank1::IP_Address), 0xCD02A8C0);  // 192.168.2.205
    Put_Field(block, 0, Bank1_At(bank1::Subnet_Mask), 0x00FFFFFF); // 255.255.255.0
    Put_Field(block, 0, Bank1_At(bank1::Gateway), 0xFFFFFFFF);     // none
}

// Complete is cleared first, so any failed compile leaves the image marked incomplete.
void Reset(Image_State& image) {
    image.Complete = false;
    image.Bank1_Length = 0;
    image.Bank2_Length = 0;
    Reset_Parameter_Block(image.Parameter_Block);
    Reset_Hart_Bank(image.Hart_Bank);
    std::fill(image.BACnet_Objects.begin(), image.BACnet_Objects.end(), BACnet_Object_Record{});
    std::fill(image.Description_Area.begin(), image.Description_Area.end(), uint8_t{0});
    image.Object_Type_Counts.fill(0);
    image.Desc_Chars_Limit = false;
}

void Store_Device_Addresses(std::span<uint8_t> block) {
    Put_Field(block, 0, Bank1_At(bank1::Bank2_Address), Bank2_Device_Address);
    Put_Field(block, 0, Bank1_At(bank1::Hart_Bank_Address), Hart_Bank_Device_Address);
    Put_Field(block, 0, Bank1_At(bank1::Web_Pages_Address), Web_Pages_Device_Address);
}

void Serialise_Bank1(Image_State& image) {
    // The checksum is computed after every other write to the block; it excludes its own field
    // because the sum stops at the checksum offset.
    Put_Field(image.Parameter_Block, 0, Bank1_At(bank1::Checksum),
              Parameter_Block_Checksum(image.Parameter_Block));
    std::copy(image.Parameter_Block.begin(), image.Parameter_Block.end(), image.Bank1.begin());
    image.Bank1_Length = Parameter_Block_Size;
}

void Serialise_Bank2(Image_State& image) {
    // The BACnet area starts at offset 0 and the HART section follows at the offset it returns;
    // Bank2_Length is the end of the HART section.
    const size_t hart_offset = Write_BACnet_Area(image, image.Bank2, 0);
    image.Bank2_Length = Write_Hart_Section(image.Hart_Bank, image.Bank2, hart_offset);
}

} // namespace

uint32_t Parameter_Block_Checksum(std::span<const uint8_t> block) {
    uint32_t sum = 0;
    // At most 0x7FC bytes of at most 255 each, which comes to 521220 and fits easily in 32 bits.
    for (size_t i = 0; i < bank1::Checksum; ++i)
        sum += block[i];
    return sum;
}

QString Compile_Image(const project::Project_Paths& files, Image_State& image,
                      const lang::String_Table& texts) {
    Reset(image);
    QString error = Build_Comm_Section(files.ParGen_File, image, texts);
    if (!error.isEmpty())
        return error;
    // Stored after the communication section, so these addresses do not depend on the settings
    // file.
    Store_Device_Addresses(image.Parameter_Block);
    error = Build_Hart_Bank(files.HART_Variables_File, Hart_Bank_Device_Address, image.Hart_Bank,
                            texts);
    if (!error.isEmpty())
        return error;
    error = Build_BACnet_Objects(files.BACnet_Slave_File, Bank2_Device_Address, image, texts);
    if (!error.isEmpty())
        return error;
    // Must precede Serialise_Bank1, which computes the checksum and copies the block into Bank1.
    Copy_Object_Type_Counts(image);
    Serialise_Bank1(image);
    Serialise_Bank2(image);
    image.Complete = true;
    return {};
}

} // namespace image
