/*
 * Compares a bank pair on disk with the pair the project compiles to now, printing one line per
 * difference; the exit code is 0 only when no line was printed. Both sides go through the same
 * reader, so decoded images are compared rather than raw bytes.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "image/compile_image.h"
#include "image/image_diff.h"
#include "image/image_reader.h"
#include "lang/string_table.h"
#include "project/project_paths.h"

#include <memory>

namespace cli {

int Run_Diff(const QStringList& arguments) {
    Command_Line command_line("diff", 1, 2);
    if (const std::optional<int> done = command_line.Parse(arguments))
        return *done;
    const QString folder = command_line.Arguments().first();
    if (!Project_Folder_Found(folder))
        return Exit_Failed;
    const project::Project_Paths paths = project::Project_Paths::In_Folder(folder);
    // The second argument, when given, replaces the project's bin folder: "diff proj" reads proj's
    // Bin_Folder, "diff proj other" reads other.
    const QString bin_folder = command_line.Arguments().value(1, paths.Bin_Folder);
    // Always the built-in English texts: other tools read this output.
    const lang::String_Table texts;
    const image::Image_Read sent = image::Read_Image_Files(bin_folder, texts);
    if (!sent.image) {
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(sent.error));
        return Exit_Failed;
    }
    // Compiled in memory only: the project's bin folder is left as it is.
    const auto state = std::make_unique<image::Image_State>();
    const QString error = image::Compile_Image(paths, *state, texts);
    if (!error.isEmpty()) {
        Print_Err(QStringLiteral("quillon-cli: compile failed: %1\n").arg(error));
        return Exit_Failed;
    }
    // The compiled banks are decoded back, so a compiled image that the reader would refuse also
    // fails here.
    const image::Image_Read compiled =
        image::Read_Image(state->Bank1_Bytes(), state->Bank2_Bytes(), texts);
    if (!compiled.image) {
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(compiled.error));
        return Exit_Failed;
    }
    const QStringList lines = image::Image_Differences(*sent.image, *compiled.image, texts);
    for (const QString& line : lines)
        Print_Out(line + u'\n');
    return lines.isEmpty() ? Exit_Ok : Exit_Failed;
}

} // namespace cli
