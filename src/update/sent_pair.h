#pragma once

#include "image/image_files.h"

#include <QString>
#include <QStringList>

namespace lang {
class String_Table;
}

namespace update {

/// Where the project keeps the pair last sent to the converter: "sent" inside its bin folder.
QString Sent_Pair_Folder(const QString& project_folder);

/// @brief Keeps the project's bin/bank1.bin and bin/bank2.bin as the pair sent to the
/// converter, replacing the pair kept before. The two are copied into a staging folder that
/// then takes the place of the old one in one step (a folder exchange where the file system has
/// one; elsewhere the old folder is renamed aside first and put back if the new one cannot take
/// its place), so the kept pair is never half old, half new, and a failure or an interruption
/// leaves the previous pair whole. What an interrupted keep left in "bin" is cleared first.
/// @p swap gives the file-system steps (tests replace them). Empty text, or the message to show.
[[nodiscard]] QString Keep_Sent_Pair(const QString& project_folder, const lang::String_Table& texts,
                                     const image::Folder_Swap& swap = image::Folder_Swap::System());

/// What the next update changes on the converter.
struct Update_Changes {
    bool first_update = false; // no pair was kept: nothing sent from this project before
    QString error;             // the kept pair or the project's bin pair cannot be read
    QStringList lines;         // one per difference, empty when nothing changes
};

/// Compares the project's bin pair (about to be sent) with the pair kept after the last update.
Update_Changes Changes_Since_Sent(const QString& project_folder, const lang::String_Table& texts);

/// The summary the update dialog shows before Execute.
QString Update_Changes_Text(const Update_Changes& changes, const lang::String_Table& texts);

} // namespace update
