/*
 * Reads the bank pair from the folder given as the one argument and prints it as text or, with
 * --json, as JSON converted from UTF-8 bytes. A pair the reader refuses yields its error on
 * standard error and exit 1.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "image/image_reader.h"
#include "image/image_text.h"
#include "lang/string_table.h"

namespace cli {

int Run_Decode(const QStringList& arguments) {
    Command_Line line("decode", 1, 1);
    line.Add_Option(QStringLiteral("json"));
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const bool json = line.Is_Set(QStringLiteral("json"));
    // Always the built-in English texts: other tools read this output.
    const lang::String_Table texts;
    const image::Image_Read read = image::Read_Image_Files(line.Arguments().first(), texts);
    if (!read.image) {
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(read.error));
        return Exit_Failed;
    }
    if (json)
        Print_Out(QString::fromUtf8(image::Image_Json(*read.image, texts)));
    else
        Print_Out(image::Image_Text(*read.image, texts));
    return Exit_Ok;
}

} // namespace cli
