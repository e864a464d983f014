/*
 * Builds the language-file template. The result is UTF-8 with a byte order mark and CR LF line
 * ends: a header comment, then one STR line per built-in English text, with a heading each time
 * the block of 100 identifiers changes. Lng_Line writes each line and guards blanks at either end
 * with pilcrows, so a reader that trims the text keeps them.
 */
#include "lang/lng_template.h"

#include "base/version.h"
#include "lang/default_strings.h"

#include <array>

namespace lang {

namespace {

constexpr QChar Pilcrow = QChar(0x00B6);

struct Block_Heading {
    int first_id;
    const char* name;
};

// The dialogs that own each block of 100 identifiers, for the headings of the template.
constexpr auto Headings = std::to_array<Block_Heading>({
    {0, "Main window"},
    {100, "New configuration"},
    {200, "Open configuration"},
    {300, "Options"},
    {400, "Communication settings"},
    {1100, "Table editors and file exports"},
    {1200, "HART variables"},
    {1300, "BACnet access"},
    {1400, "BACnet engineering unit"},
    {1500, "Device update"},
    {1600, "HART scan"},
});

// Gives nullptr for blocks without a named heading; Lng_Template then writes "Texts 1700 to 1799"
// for block 1700.
const char* Heading_Of(int block_start) {
    for (const Block_Heading& heading : Headings)
        if (heading.first_id == block_start)
            return heading.name;
    return nullptr;
}

bool Is_Trimmed_Away(QChar c) {
    // Code points up to 0x20 are the blank and every control character, the same set the
    // language-file reader trims.
    return c.unicode() <= 0x20;
}

} // namespace

QString Lng_Line(int id, const QString& text) {
    QString protected_text = text;
    // An empty text also gets a pilcrow, so its line still carries a text: "STR5 = ¶" reads back
    // as empty rather than being dropped.
    if (text.isEmpty() || Is_Trimmed_Away(text.front()))
        protected_text.prepend(Pilcrow);
    // Only non-empty texts get an end mark; " x " becomes "¶ x ¶".
    if (!text.isEmpty() && Is_Trimmed_Away(text.back()))
        protected_text.append(Pilcrow);
    return QStringLiteral("STR%1 = %2").arg(QString::number(id), protected_text);
}

QByteArray Lng_Template() {
    QString out = QStringLiteral("// Quillon " QUILLON_VERSION
                                 " language file: the built-in English texts.\r\n"
                                 "// Each line STR<number> = <text> replaces one text; lines of "
                                 "any other form are ignored.\r\n"
                                 "// A \u00B6 at the start or end of a text keeps the blanks next "
                                 "to it; text after /#/ is a comment.\r\n");
    // Starting at -1 makes the first entry always open a heading; because the entries come in
    // identifier order, each block gets one heading.
    int block = -1;
    for (const Default_String& entry : Default_Strings()) {
        if (entry.id / 100 != block) {
            block = entry.id / 100;
            const char* heading = Heading_Of(block * 100);
            out += QStringLiteral("\r\n// %1\r\n")
                       .arg(heading ? QString::fromLatin1(heading)
                                    : QStringLiteral("Texts %1 to %2")
                                          .arg(QString::number(block * 100),
                                               QString::number(block * 100 + 99)));
        }
        out += Lng_Line(entry.id, QStringView(entry.text).toString()) + QStringLiteral("\r\n");
    }
    // The byte order mark makes the reader decode the file as UTF-8 rather than as the 8-bit code
    // page.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace lang
