#pragma once

#include <QString>
#include <QStringList>

namespace app {

/// The language page of the options shows this many languages at a time.
inline constexpr int Langs_Per_Page = 6;

/// @brief The language files of @p language_folder and of @p shipped_folder, when given ("*.lng",
/// extension kept, each name once), sorted without regard to case. Only plain files count:
/// folders and links are left out, and read-only files of @p language_folder.
QStringList Create_Lang_List(const QString& language_folder, const QString& shipped_folder = {});

/// @brief The folder to load language @p name from: the user's @p language_folder when it holds
/// "<name>.lng" (the user's file wins), else @p shipped_folder (or the user's when none is given).
QString Language_File_Folder(const QString& language_folder, const QString& shipped_folder,
                             const QString& name);

/// Number of language pages for @p count files: 0 when there are none.
int Lang_Pages(int count);

/// Number of languages shown on page @p page (from 1): at most six, never below zero.
int Langs_On_Page(int count, int page);

/// Index in the list of slot @p slot (from 1) of page @p page (from 1).
int Lang_Index(int page, int slot);

/// The language's name: the file name without its last four characters (".lng").
QString Lang_Name(const QString& file_name);

/// @brief The pictures to try for a language's flag, in order: "<name>.bmp", then
/// "DefaultFlag.bmp", each only when it exists, the user's folder before @p shipped_folder.
/// The first one that loads is shown.
QStringList Flag_Files(const QString& language_folder, const QString& name,
                       const QString& shipped_folder = {});

} // namespace app
