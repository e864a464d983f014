#include "image/image_diff.h"

#include "image/image_text.h"
#include "lang/string_table.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace image {

namespace {

constexpr int Str_Changed = 1826;
constexpr int Str_Added = 1827;
constexpr int Str_Removed = 1828;

using Sources = QSet<const Bank_Field*>;

// One line per field whose value differs; a secret field says only that it changed. The
// entries of the tables that these lines cover are added to @p reported.
void Compare_Fields(const QString& prefix, const QList<Image_Field>& before,
                    const QList<Image_Field>& after, bool with_labels,
                    const lang::String_Table& texts, QStringList& lines, Sources& reported) {
    for (qsizetype i = 0; i < before.size() && i < after.size(); ++i) {
        const Image_Field& old_field = before[i];
        const Image_Field& new_field = after[i];
        if (old_field.text == new_field.text)
            continue;
        const QString head = with_labels ? prefix + old_field.label + QStringLiteral(": ")
                                         : prefix + old_field.label + u' ';
        lines << (old_field.secret
                      ? head + texts.Text(Str_Changed)
                      : head + old_field.text + QStringLiteral(" -> ") + new_field.text);
        reported.insert(old_field.source);
    }
}

// "bank1 0x00C..0x00C: 81 -> 80": the run from the first to the last byte that differs.
QString Changed_Bytes(int bank, size_t base, std::span<const uint8_t> before,
                      std::span<const uint8_t> after) {
    size_t first = 0;
    while (first < before.size() && before[first] == after[first])
        ++first;
    if (first == before.size())
        return {};
    size_t last = before.size() - 1;
    while (before[last] == after[last])
        --last;
    const size_t count = last - first + 1;
    return Offset_Range(bank, base + first, base + last) + QStringLiteral(": ") +
           Hex_Spaced(before.subspan(first, count)) + QStringLiteral(" -> ") +
           Hex_Spaced(after.subspan(first, count));
}

// The bytes of the record at @p base that differ in a field no line named: fixed and unused
// bytes, and values whose text hides the difference (a text's padding). Derived fields are
// left out: the reader made sure they agree with the rest.
void Compare_Bytes(int bank, size_t base, std::span<const Bank_Field> table,
                   std::span<const uint8_t> before, std::span<const uint8_t> after,
                   const Sources& reported, QStringList& lines) {
    QSet<size_t> named;
    for (const Bank_Field* field : reported)
        if (field)
            named.insert(field->offset);
    for (const Bank_Field& field : table) {
        if (field.role == Field_Role::Derived || named.contains(field.offset))
            continue;
        const QString line = Changed_Bytes(bank, base + field.offset, Field_Bytes(before, 0, field),
                                           Field_Bytes(after, 0, field));
        if (!line.isEmpty())
            lines << line;
    }
}

// Only the sources that are entries of @p table.
template <size_t N> Sources Within(const Sources& sources, const std::array<Bank_Field, N>& table) {
    Sources within;
    for (const Bank_Field* field : sources)
        if (field >= table.data() && field < table.data() + N)
            within.insert(field);
    return within;
}

void Compare_Settings(const Decoded_Image& before, const Decoded_Image& after,
                      const lang::String_Table& texts, QStringList& lines) {
    QList<Image_Field> old_settings = All_Settings_Fields(before, texts);
    QList<Image_Field> new_settings = All_Settings_Fields(after, texts);
    // An image without objects does not tell its name length: nothing to compare then.
    if (!before.long_names || !after.long_names) {
        old_settings.removeLast();
        new_settings.removeLast();
    }
    Sources reported;
    Compare_Fields(QStringLiteral("settings "), old_settings, new_settings, true, texts, lines,
                   reported);
    Compare_Bytes(1, 0, Bank1_Layout(), before.parameter_block, after.parameter_block,
                  Within(reported, fields::Bank1), lines);
    Compare_Bytes(2, BACnet_Area_Size, fields::Hart_Header, before.hart_header.bytes,
                  after.hart_header.bytes, Within(reported, fields::Hart_Header), lines);
}

// The objects sorted by their object number; a number stored twice (only in a damaged image)
// keeps its occurrences in image order.
std::vector<const Image_Object*> By_Number(const std::vector<Image_Object>& objects) {
    std::vector<const Image_Object*> sorted;
    sorted.reserve(objects.size());
    for (const Image_Object& object : objects)
        sorted.push_back(&object);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return a->object_number < b->object_number;
    });
    return sorted;
}

void Compare_Object(const QString& prefix, const Image_Object& before, const Image_Object& after,
                    const lang::String_Table& texts, QStringList& lines) {
    Sources reported;
    Compare_Fields(prefix, Object_Fields(before), Object_Fields(after), false, texts, lines,
                   reported);
    Compare_Bytes(2, before.offset, fields::Object_Record, before.bytes, after.bytes, reported,
                  lines);
    // A name address that moved while the name stayed the same.
    const Bank_Field& address = fields::Object_Record[fields::object_record::Name_Address];
    if (before.name_shift != after.name_shift && !reported.contains(&address)) {
        const QString line =
            Changed_Bytes(2, before.offset + address.offset, Field_Bytes(before.bytes, 0, address),
                          Field_Bytes(after.bytes, 0, address));
        if (!line.isEmpty())
            lines << line;
    }
}

void Compare_Objects(const Decoded_Image& before, const Decoded_Image& after,
                     const lang::String_Table& texts, QStringList& lines) {
    const std::vector<const Image_Object*> old_objects = By_Number(before.objects);
    const std::vector<const Image_Object*> new_objects = By_Number(after.objects);
    const auto prefix = [](const Image_Object& object) {
        return QStringLiteral("bacnet ") + Object_Label(object) + QStringLiteral(": ");
    };
    auto old_it = old_objects.begin();
    auto new_it = new_objects.begin();
    while (old_it != old_objects.end() || new_it != new_objects.end()) {
        if (new_it == new_objects.end() ||
            (old_it != old_objects.end() && (*old_it)->object_number < (*new_it)->object_number)) {
            lines << prefix(**old_it++) + texts.Text(Str_Removed);
        } else if (old_it == old_objects.end() ||
                   (*new_it)->object_number < (*old_it)->object_number) {
            lines << prefix(**new_it++) + texts.Text(Str_Added);
        } else {
            const Image_Object& old_object = **old_it++;
            const Image_Object& new_object = **new_it++;
            if (!(old_object == new_object)) // fields are built only for what differs
                Compare_Object(prefix(new_object), old_object, new_object, texts, lines);
        }
    }
}

// The description bytes after the last name of either image.
void Compare_Unused_Names(const Decoded_Image& before, const Decoded_Image& after,
                          QStringList& lines) {
    if (before.description_offset != after.description_offset ||
        before.description_area.size() != after.description_area.size())
        return; // the name length differs: said already
    const size_t from = std::max(before.names_end, after.names_end);
    if (from >= before.description_area.size())
        return;
    const QString line =
        Changed_Bytes(2, before.description_offset + from,
                      std::span<const uint8_t>(before.description_area).subspan(from),
                      std::span<const uint8_t>(after.description_area).subspan(from));
    if (!line.isEmpty())
        lines << line;
}

void Compare_Hart(const Decoded_Image& before, const Decoded_Image& after,
                  const lang::String_Table& texts, QStringList& lines) {
    const size_t count = std::max(before.hart.size(), after.hart.size());
    for (size_t i = 0; i < count; ++i) {
        const QString prefix = QStringLiteral("hart %1: ").arg(i + 1);
        if (i >= before.hart.size()) {
            lines << prefix + texts.Text(Str_Added);
        } else if (i >= after.hart.size()) {
            lines << prefix + texts.Text(Str_Removed);
        } else if (!(before.hart[i] == after.hart[i])) {
            Sources reported;
            Compare_Fields(prefix, Hart_Fields(before.hart[i]), Hart_Fields(after.hart[i]), false,
                           texts, lines, reported);
            Compare_Bytes(2, before.hart[i].offset, fields::Hart_Record, before.hart[i].bytes,
                          after.hart[i].bytes, reported, lines);
        }
    }
}

} // namespace

QStringList Image_Differences(const Decoded_Image& before, const Decoded_Image& after,
                              const lang::String_Table& texts) {
    QStringList lines;
    Compare_Settings(before, after, texts, lines);
    Compare_Hart(before, after, texts, lines);
    Compare_Objects(before, after, texts, lines);
    Compare_Unused_Names(before, after, lines);
    return lines;
}

} // namespace image
