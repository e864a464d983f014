#include "image/image_diff.h"

#include "image/image_text.h"
#include "lang/string_table.h"

#include <algorithm>
#include <vector>

namespace image {

namespace {

constexpr int Str_Changed = 1826;
constexpr int Str_Added = 1827;
constexpr int Str_Removed = 1828;

// One line per field whose value differs; a secret field says only that it changed.
void Compare_Fields(const QString& prefix, const QList<Image_Field>& before,
                    const QList<Image_Field>& after, bool with_labels,
                    const lang::String_Table& texts, QStringList& lines) {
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
    }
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
                Compare_Fields(prefix(new_object), Object_Fields(old_object),
                               Object_Fields(new_object), false, texts, lines);
        }
    }
}

void Compare_Hart(const Decoded_Image& before, const Decoded_Image& after,
                  const lang::String_Table& texts, QStringList& lines) {
    const size_t count = std::max(before.hart.size(), after.hart.size());
    for (size_t i = 0; i < count; ++i) {
        const QString prefix = QStringLiteral("hart %1: ").arg(i + 1);
        if (i >= before.hart.size())
            lines << prefix + texts.Text(Str_Added);
        else if (i >= after.hart.size())
            lines << prefix + texts.Text(Str_Removed);
        else if (!(before.hart[i] == after.hart[i]))
            Compare_Fields(prefix, Hart_Fields(before.hart[i]), Hart_Fields(after.hart[i]), false,
                           texts, lines);
    }
}

} // namespace

QStringList Image_Differences(const Decoded_Image& before, const Decoded_Image& after,
                              const lang::String_Table& texts) {
    QStringList lines;
    QList<Image_Field> old_settings = Settings_Fields(before, texts);
    QList<Image_Field> new_settings = Settings_Fields(after, texts);
    // An image without objects does not tell its name length: nothing to compare then.
    if (!before.long_names || !after.long_names) {
        old_settings.removeLast();
        new_settings.removeLast();
    }
    Compare_Fields(QStringLiteral("settings "), old_settings, new_settings, true, texts, lines);
    Compare_Hart(before, after, texts, lines);
    Compare_Objects(before, after, texts, lines);
    return lines;
}

} // namespace image
