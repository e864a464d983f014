// The image reader: a pair of bank files in. The input's first two bytes give the length of
// bank 1 (little-endian, cut to what follows); bank 1 follows, and the rest is bank 2.
// A pair that decodes must also print, without a control character but the line breaks, and
// compare equal to itself.

#include "fuzz_texts.h"
#include "image/image_diff.h"
#include "image/image_reader.h"
#include "image/image_text.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t bank1_size = std::min<size_t>(size_t(data[0]) | size_t(data[1]) << 8, size - 2);
    // Copies of exactly the banks' sizes, so the sanitizer sees any read past either end.
    const std::vector<uint8_t> bank1(data + 2, data + 2 + bank1_size);
    const std::vector<uint8_t> bank2(data + 2 + bank1_size, data + size);
    const image::Image_Read read = image::Read_Image(bank1, bank2, fuzz::Texts());
    if (!read.image) {
        if (read.error.isEmpty())
            fuzz::Property_Broken("a refused pair without a reason");
        return 0;
    }
    const QString text = image::Image_Text(*read.image, fuzz::Texts());
    const bool control = std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t code = c.unicode();
        return code != u'\n' && (code < 0x20 || (code >= 0x7F && code < 0xA0));
    });
    if (control)
        fuzz::Property_Broken("a control character reaches the text output");
    image::Image_Json(*read.image, fuzz::Texts());
    if (!image::Image_Differences(*read.image, *read.image, fuzz::Texts()).isEmpty())
        fuzz::Property_Broken("an image differs from itself");
    return 0;
}
