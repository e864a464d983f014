#pragma once

#include <QString>

#include <functional>

namespace app {

/// @brief The folders a run works in. A portable program folder (the executable's own,
/// writable) holds everything, as a build's bin does. An installed program, or one whose folder
/// cannot be written, keeps the user's things in a per-user program folder and reads what it
/// ships from the installation.
struct Program_Folders {
    QString Program_Folder;  // Quillon.xml and the update script; written
    QString Master_Folder;   // firmware and web-page images shipped with the program
    QString Projects_Folder; // one folder per project
    QString Language_Folder; // the user's language files (a file here wins over a shipped one)
    QString Shipped_Language_Folder; // the shipped language files; Language_Folder when portable
    QString Shipped_Examples_Folder; // example projects of an installation; empty when portable
    bool Per_User = false;
};

/// What the resolution asks of the system; tests replace either part.
struct Folder_Probe {
    /// The user's data folder; empty: the platform's (XDG_DATA_HOME, else ~/.local/share).
    QString User_Data_Folder;
    /// Whether a folder can be written; empty: a file is created there and removed.
    std::function<bool(const QString&)> Writable;
};

/// @brief The folders for an executable in @p exe_folder. An installation (share/quillon beside
/// the executable's folder) is never written to, not even by root: its user gets the per-user
/// folder "quillon" under the user's data folder. Otherwise the executable's folder is the
/// program folder when it can be written, and the per-user one when not.
Program_Folders Resolve_Program_Folders(const QString& exe_folder, const Folder_Probe& probe = {});

/// @brief Creates the folders that are missing (the per-user folder with its parents; the
/// portable ones one level only). A per-user folder made now gets the shipped example projects,
/// so that a first start finds a project. Failures show later, where something is written.
void Make_Program_Folders(const Program_Folders& folders);

} // namespace app
