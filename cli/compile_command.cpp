/*
 * Compiles a project folder's files into an image held on the heap, writes the two bank files with
 * the built-in texts, and prints each bank file's native path and length on standard output. The
 * notes that Write_Image_Files gathers in skipped are printed on standard error even when writing
 * fails, and any compile or write error ends with exit 1.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "image/compile_image.h"
#include "image/image_files.h"
#include "lang/string_table.h"
#include "project/project_paths.h"

#include <QDir>

#include <memory>

namespace cli {

int Run_Compile(const QStringList& arguments) {
    Command_Line line("compile", 1, 1);
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    const QString folder = line.Arguments().first();
    if (!Project_Folder_Found(folder))
        return Exit_Failed;
    // Always the built-in English texts: other tools read this output.
    const lang::String_Table texts;
    const auto image = std::make_unique<image::Image_State>();
    QString error = image::Compile_Image(project::Project_Paths::In_Folder(folder), *image, texts);
    QStringList skipped;
    // Writing is tried only when compiling gave no error; both steps share one error string, so
    // the message printed below names whichever step failed.
    if (error.isEmpty())
        error =
            image::Write_Image_Files(*image, folder, texts, image::Folder_Swap::System(), &skipped);
    for (const QString& note : skipped)
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(note));
    if (!error.isEmpty()) {
        Print_Err(QStringLiteral("quillon-cli: compile failed: %1\n").arg(error));
        return Exit_Failed;
    }
    // One substitution for all: a folder name holding "%2" must print as it stands.
    const project::Project_Paths paths = project::Project_Paths::In_Folder(folder);
    Print_Out(
        QStringLiteral("%1: %2 bytes\n%3: %4 bytes\n")
            .arg(QDir::toNativeSeparators(paths.Bank1_File), QString::number(image->Bank1_Length),
                 QDir::toNativeSeparators(paths.Bank2_File), QString::number(image->Bank2_Length)));
    return Exit_Ok;
}

} // namespace cli
