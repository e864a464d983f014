#pragma once

#include <QIcon>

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

/// @brief The picture of @p which, drawn in code as line art in one colour so that every
/// button of the window belongs to one set, whatever the platform's own icons look like.
QIcon Make_Step_Icon(Step_Icon which);

} // namespace app
