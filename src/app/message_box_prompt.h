#pragma once

#include "project/user_prompt.h"

class QWidget;

namespace app {

/// The title of every message box.
inline constexpr const char* Box_Title = "Quillon";

/// Answers the user prompts with modal message boxes over @p parent.
class Message_Box_Prompt final : public project::User_Prompt {
public:
    explicit Message_Box_Prompt(QWidget* parent = nullptr) : parent_(parent) {}
    void Error(const QString& text) override;
    void Information(const QString& text) override;
    void Warning(const QString& text) override;
    bool Ask_Yes_No(const QString& text) override;
    bool Ask_Yes_No_Cancel(const QString& text) override;
    void File_Written(const QString& text, const QString& folder,
                      const QString& open_folder) override;

private:
    QWidget* parent_;
};

} // namespace app
