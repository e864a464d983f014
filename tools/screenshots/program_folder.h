#pragma once

#include <QString>

namespace shots {

/// @brief Lays out @p folder as the program folder of a build on its first start: the
/// languages of @p language_folder in LANGUAGE, a copy of @p demo_folder in PROJECTS with its
/// bin sub-folder, and a Quillon.xml that names the demo as the last project and
/// @p language_name as the chosen language. Returns an empty text, or what went wrong.
QString Prepare_Program_Folder(const QString& folder, const QString& demo_folder,
                               const QString& language_folder, const QString& language_name);

} // namespace shots
