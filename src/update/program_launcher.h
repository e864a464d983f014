#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QProcess;

namespace update {

/// How a wait for a started program ended.
enum class Launch_Outcome {
    Ended,        // the program ended; its exit code is reported
    Not_Started,  // it could not be started
    Timed_Out,    // it was still running when the bound passed; it keeps running
    Wait_Stopped, // the user stopped waiting; it keeps running
};

/// @brief Starts an external program and waits for it without blocking the event loop
/// (`Start_Program`). A program still running at the bound is never killed: it may be writing
/// the converter's flash. It is left to end on its own. What the program prints still goes to
/// this process's own output, and its last lines are kept for the message that follows.
class Program_Launcher : public QObject {
    Q_OBJECT

public:
    static constexpr int Default_Bound_Ms = 150000;

    explicit Program_Launcher(QObject* parent = nullptr);
    ~Program_Launcher() override;

    /// How long Start_Program waits; tests shorten it.
    void Set_Bound_Ms(int bound_ms) { bound_.setInterval(bound_ms); }
    int Bound_Ms() const { return bound_.interval(); }

    /// @brief Starts @p program (NomeSW) with the command-line text @p parameter, its window
    /// shown normally when @p tipo is 0 and hidden otherwise, in the program's own folder.
    /// Started (when it did) and then Finished follow, once.
    void Start_Program(const QString& program, const QString& parameter, int tipo);

    bool Waiting() const { return process_ != nullptr; }
    /// Stops waiting for the running program, which is left to end on its own; Finished
    /// follows with Wait_Stopped. Nothing happens when no program is waited for.
    void Stop_Waiting();

    /// The last @p count lines that are not blank of what the program printed (both
    /// channels, in the order they came), oldest first; a very long line is cut short.
    QStringList Last_Lines(int count = 5) const;

    /// Keeps @p resource until the next started program has ended, even after the bound, or
    /// could not start.
    void Hold_While_Running(std::shared_ptr<void> resource) { held_ = std::move(resource); }

    /// Programs of any launcher in this process that were still running at their bound (or
    /// at the launcher's end) and have not ended yet.
    static int Programs_Left_Running();
    /// Time since the program started.
    qint64 Elapsed_Ms() const { return clock_.isValid() ? clock_.elapsed() : 0; }

Q_SIGNALS:
    void Started();
    /// @p exit_code: the program's exit code when it Ended normally, -1 when it crashed.
    /// @p reason: why it could not be started.
    void Finished(update::Launch_Outcome outcome, int exit_code, const QString& reason);

private:
    void Finish(Launch_Outcome outcome, int exit_code, const QString& reason);
    void Release_Process();
    void Read_Output();

    static constexpr qsizetype Kept_Output_Bytes = 8192;
    static constexpr qsizetype Kept_Line_Chars = 200; // longer lines are cut for the message

    QProcess* process_ = nullptr;
    std::shared_ptr<void> held_;
    QTimer bound_;
    QElapsedTimer clock_;
    QByteArray output_tail_;
};

} // namespace update
