#pragma once

#include "app/step_icon_drawing.h"

#include <QIcon>

namespace app {

/// @brief The icon of @p which. At the buttons' size it shows the picture rendered at build
/// time (Step_Icon_Pixels), so that the start does not draw and scale fourteen pictures before
/// the window shows; any other size or device ratio draws the picture once and scales it.
QIcon Make_Step_Icon(Step_Icon which);

/// @brief The picture of @p which at Step_Icon_Shown pixels square, premultiplied ARGB32 rows,
/// exactly as QIcon scales the drawn canvas: made by step_icon_render at build time.
const quint32* Step_Icon_Pixels(Step_Icon which);

} // namespace app
