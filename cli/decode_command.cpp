#include "cli/commands.h"
#include "image/image_reader.h"
#include "image/image_text.h"
#include "lang/string_table.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

int Run_Decode(const QStringList& arguments) {
    const bool json = arguments.size() == 2 && arguments.at(1) == QLatin1String("--json");
    if (arguments.isEmpty() || arguments.size() > 2 || (arguments.size() == 2 && !json) ||
        arguments.first().startsWith(u'-')) {
        Print_Err(QStringLiteral("Usage: quillon-cli decode BIN_FOLDER [--json]\n"));
        return Exit_Usage;
    }
    // Always the built-in English texts: other tools read this output.
    const lang::String_Table texts;
    const image::Image_Read read = image::Read_Image_Files(arguments.first(), texts);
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
