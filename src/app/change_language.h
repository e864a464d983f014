#pragma once

#include "app/session_state.h"

#include <QString>

namespace app {

/// @brief Loads the texts of @p language and has every window, open or not yet shown, apply
/// them at once. Language_Name keeps its value: the choice is saved only when the options are
/// confirmed.
void Change_Language(Session_State& state, const QString& language);

} // namespace app
