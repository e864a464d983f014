#pragma once

#include "project/user_prompt.h"

#include <QDebug>

namespace shots {

/// @brief Answers every message box and question without a window, so nothing blocks the
/// run. Questions are answered No. Any message means the pictures would not show the demo as
/// it should be: it is written to stderr and counted.
class Logging_Prompt final : public project::User_Prompt {
public:
    void Error(const QString& text) override { Note("error", text); }
    void Information(const QString& text) override { Note("information", text); }
    void Warning(const QString& text) override { Note("warning", text); }
    bool Ask_Yes_No(const QString& text) override {
        Note("question (answered No)", text);
        return false;
    }

    int Messages() const { return messages_; }

private:
    void Note(const char* kind, const QString& text) {
        ++messages_;
        qWarning().noquote() << "unexpected" << kind << "box:" << text;
    }

    int messages_ = 0;
};

} // namespace shots
