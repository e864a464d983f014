#pragma once

#include "lang/string_table.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class QThread;

namespace report {

/// @brief Builds the report of a project and writes it on a thread of its own, so that the
/// window stays live while a long PDF is laid out. Reports each PDF page as it is drawn and
/// the end by signals, received on the thread that made the job. Destroying the job waits for
/// the thread.
class Report_Job : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString folder;
        QString project_name;
        QDateTime when;
        QString path;
        bool html = false;
    };

    Report_Job(Request request, const lang::String_Table& texts, QObject* parent = nullptr);
    ~Report_Job() override;

    /// Starts building and writing; once only.
    void Start();

Q_SIGNALS:
    /// @p page of @p pages of the PDF drawn (not sent for HTML).
    void Progress(int page, int pages);
    /// The file is written (@p error empty) or could not be (the message to show).
    void Finished(const QString& error);

private:
    Request request_;
    lang::String_Table texts_; // a copy: the session's table may change meanwhile
    QThread* thread_ = nullptr;
};

} // namespace report
