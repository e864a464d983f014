/*
 * Runs Build_Report and then Write_Report on a QThread made by Start, forwarding the writer's page
 * callbacks as Progress and its result as Finished. The destructor waits for that thread, so the
 * lambda's use of this never outlives the job.
 */
#include "report/report_job.h"

#include "report/report.h"
#include "report/report_writer.h"

#include <QThread>

namespace report {

Report_Job::Report_Job(Request request, const lang::String_Table& texts, QObject* parent)
    : QObject(parent), request_(std::move(request)), texts_(texts) {}

Report_Job::~Report_Job() {
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

void Report_Job::Start() {
    // Once the thread exists, further calls return at once.
    if (thread_)
        return;
    // The signals are emitted on the worker thread and queued to the job's receivers.
    thread_ = QThread::create([this] {
        const Report document =
            Build_Report(request_.folder, request_.project_name, request_.when, texts_);
        const QString error =
            Write_Report(document, request_.path, request_.html, texts_,
                         [this](int page, int pages) { Q_EMIT Progress(page, pages); });
        Q_EMIT Finished(error);
    });
    thread_->start();
}

} // namespace report
