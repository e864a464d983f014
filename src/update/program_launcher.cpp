/*
 * Launches an external program without blocking, passes its output on to this process's own
 * streams and keeps a bounded tail of it. Finished reports whether the program failed to start,
 * ended, ran past the time bound or was no longer waited for. A program still running when the
 * launcher lets go of it, by Finish, a new Start_Program or destruction, is not killed. It is
 * detached, counted by Programs_Left_Running, and keeps the shared holder it was started with
 * until it ends.
 */
#include "update/program_launcher.h"

#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <cstdio>
#include <utility>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace update {

namespace {
// Only the thread of the launchers touches it; atomic all the same, it costs nothing.
std::atomic<int> Left_Running{0};

// What the program prints still reaches this process's own output, as if forwarded.
QByteArray Pass_On_Output(QProcess* process) {
    const QByteArray out = process->readAllStandardOutput();
    const QByteArray err = process->readAllStandardError();
    if (!out.isEmpty()) {
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fflush(stdout);
    }
    if (!err.isEmpty()) {
        std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
        std::fflush(stderr);
    }
    return out + err;
}
} // namespace

int Program_Launcher::Programs_Left_Running() {
    return Left_Running.load();
}

Program_Launcher::Program_Launcher(QObject* parent) : QObject(parent) {
    bound_.setSingleShot(true);
    bound_.setInterval(Default_Bound_Ms);
    connect(&bound_, &QTimer::timeout, this, [this] {
        // The bound counts from the program's start; on expiry only the wait ends, as Timed_Out,
        // and the program is left running.
        if (process_)
            Finish(Launch_Outcome::Timed_Out, -1, {});
    });
}

Program_Launcher::~Program_Launcher() {
    Release_Process();
}

void Program_Launcher::Start_Program(const QString& program, const QString& parameter, int tipo) {
    std::shared_ptr<void> held = std::move(held_); // for this program, not an earlier one
    Release_Process();
    held_ = std::move(held);
    process_ = new QProcess(this);
    process_->setProgram(program);
    // The parameter is split like a command line, so a quoted part stays one argument.
    process_->setArguments(QProcess::splitCommand(parameter));
    // The program runs in its own folder, so files it names relatively are found beside it.
    process_->setWorkingDirectory(QFileInfo(program).absolutePath());
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    output_tail_.clear();
    // Standard input is empty, so a program that reads input meets end of file instead of waiting.
    process_->setStandardInputFile(QProcess::nullDevice());
#if defined(Q_OS_WIN)
    if (tipo != 0)
        process_->setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_HIDE;
        });
#else
    Q_UNUSED(tipo) // windows of other systems' programs follow their own settings
#endif
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start ends here; a crash reaches the finished handler, which then reports
        // exit code -1.
        if (error == QProcess::FailedToStart)
            Finish(Launch_Outcome::Not_Started, -1, process_->errorString());
    });
    connect(process_, &QProcess::readyReadStandardOutput, this, &Program_Launcher::Read_Output);
    connect(process_, &QProcess::readyReadStandardError, this, &Program_Launcher::Read_Output);
    connect(process_, &QProcess::finished, this,
            [this](int exit_code, QProcess::ExitStatus status) {
                // Output still buffered is read first, so Finished's listeners see the whole tail.
                Read_Output();
                Finish(Launch_Outcome::Ended, status == QProcess::NormalExit ? exit_code : -1, {});
            });
    connect(process_, &QProcess::started, this, [this] {
        // Clock and bound start when the program runs, not when its start was asked for, so a slow
        // start is not counted.
        clock_.start();
        bound_.start();
        Q_EMIT Started();
    });
    process_->start();
}

void Program_Launcher::Read_Output() {
    output_tail_ += Pass_On_Output(process_);
    // Only the newest Kept_Output_Bytes stay: a tail that grows to that size plus 300 loses its
    // first 300 bytes.
    if (output_tail_.size() > Kept_Output_Bytes)
        output_tail_.remove(0, output_tail_.size() - Kept_Output_Bytes);
}

QStringList Program_Launcher::Last_Lines(int count) const {
    QStringList lines;
    const QList<QByteArray> printed = output_tail_.split('\n');
    // Walks from the end, skips blank lines and prepends, so up to count lines come back in
    // printed order; the oldest may begin mid-line where the tail was cut.
    for (auto line = printed.crbegin(); line != printed.crend() && lines.size() < count; ++line)
        if (const QString text = QString::fromLocal8Bit(*line).trimmed(); !text.isEmpty())
            lines.prepend(text.size() > Kept_Line_Chars
                              ? text.left(Kept_Line_Chars) + QStringLiteral("...")
                              : text);
    return lines;
}

void Program_Launcher::Stop_Waiting() {
    if (process_)
        Finish(Launch_Outcome::Wait_Stopped, -1, {});
}

void Program_Launcher::Finish(Launch_Outcome outcome, int exit_code, const QString& reason) {
    // The process is released before Finished is emitted, so listeners find none: Stop_Waiting
    // then does nothing and Start_Program starts afresh.
    bound_.stop();
    Release_Process();
    Q_EMIT Finished(outcome, exit_code, reason);
}

void Program_Launcher::Release_Process() {
    // The holder leaves the launcher on every release: dropped here, or handed to the program that
    // is still running.
    std::shared_ptr<void> held = std::move(held_);
    if (!process_)
        return;
    QProcess* process = std::exchange(process_, nullptr);
    // Its signals no longer reach this launcher, so a late finished cannot emit Finished a second
    // time.
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        // Deleted later, as this may run inside one of the process's own signals.
        process->deleteLater();
        return;
    }
    // Deleting a running QProcess would kill the program: let it end on its own instead, and
    // keep what it must hold until then.
    process->setParent(nullptr);
    ++Left_Running;
    for (auto channel : {&QProcess::readyReadStandardOutput, &QProcess::readyReadStandardError})
        connect(process, channel, process, [process] { Pass_On_Output(process); });
    connect(process, &QProcess::finished, process, [process, held]() mutable {
        Pass_On_Output(process);
        --Left_Running;
        held.reset();
        process->deleteLater();
    });
}

} // namespace update
