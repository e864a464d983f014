#pragma once

#include <QString>

namespace lang {

/// @brief The locale whose Qt translation goes with a language file's name ("Italiano" gives
/// "it"), matched without regard to case; empty for English and for names the table does not
/// know, whose windows keep Qt's own English texts.
QString Qt_Locale_Of(const QString& language_name);

/// @brief Has Qt's own texts (standard buttons of message boxes, file dialogs, edit menus)
/// follow @p language_name: installs Qt's base translation for its locale from the system's
/// Qt translations folder, replacing the one installed before. Returns true when a
/// translation is in place; English, an unknown name or a system without the translation
/// leave Qt's English texts. Needs a QCoreApplication.
bool Install_Qt_Translation(const QString& language_name);

} // namespace lang
