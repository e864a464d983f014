#include "app/change_language.h"

#include "app/language_list.h"
#include "lang/language_events.h"
#include "lang/qt_translation.h"
#include "lang/string_table.h"

namespace app {

void Change_Language(Session_State& state, const QString& language) {
    // Loading may fall back to English; the chosen name itself stays as it was.
    QString loaded = language;
    lang::Load_Language(
        state.String_Table,
        Language_File_Folder(state.Language_Folder, state.Shipped_Language_Folder, language),
        loaded);
    lang::Install_Qt_Translation(loaded);
    lang::Language_Changes().Notify();
}

} // namespace app
