#pragma once

#include <QString>

namespace project {

/// "Open Folder": the offer after a file was written (File_Written).
inline constexpr int Str_Open_Folder = 1167;

/// @brief Every message box and Yes/No question goes through here, so the core and the
/// tests never need a screen. The GUI answers with real message boxes.
class User_Prompt {
public:
    virtual ~User_Prompt() = default;
    /// Error box (error icon, OK button).
    virtual void Error(const QString& text) = 0;
    /// Information box (OK button).
    virtual void Information(const QString& text) = 0;
    /// Warning box (warning icon, OK button).
    virtual void Warning(const QString& text) = 0;
    /// Confirmation box (question icon, Yes and No); true only for Yes.
    virtual bool Ask_Yes_No(const QString& text) = 0;
    /// Confirmation box with Yes, No and Cancel; true only for Yes.
    virtual bool Ask_Yes_No_Cancel(const QString& text) { return Ask_Yes_No(text); }
    /// Information box telling where a file went (@p text names it), with a button captioned
    /// @p open_folder beside OK that shows @p folder in the file manager.
    virtual void File_Written(const QString& text, const QString& folder,
                              const QString& open_folder) {
        static_cast<void>(folder);
        static_cast<void>(open_folder);
        Information(text);
    }
};

} // namespace project
