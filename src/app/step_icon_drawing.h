#pragma once

#include <QPixmap>

namespace app {

/// The pictures of the main window's buttons: one for each step and header button.
enum class Step_Icon {
    New,
    Open,
    Communication,
    HART_Variables,
    BACnet_Access,
    EDE_File,
    Update,
    Information,
    Options,
    Close,
    Problems,
    Data_Area,
    Report,
    Check_Device,
};
inline constexpr int Step_Icon_Count = int(Step_Icon::Check_Device) + 1;

/// Every picture is drawn on a square canvas this wide and scaled down to a button's icon size.
inline constexpr int Step_Icon_Canvas = 64;
/// The icon size of the main window's buttons.
inline constexpr int Step_Icon_Shown = 22;

/// @brief The picture of @p which on its canvas, drawn in code as line art in one colour so
/// that every button of the window belongs to one set, whatever the platform's own icons look
/// like.
QPixmap Draw_Step_Icon(Step_Icon which);

} // namespace app
