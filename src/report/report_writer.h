#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace lang {
class String_Table;
}

namespace report {

struct Report;

/// Told after each page of a PDF is drawn: @p page (from 1) of @p pages.
using Page_Progress = std::function<void(int page, int pages)>;

/// The HTML file: the body in a page of its own, the picture embedded in it.
QByteArray Report_Html_Bytes(const Report& report);

/// @brief The PDF file through Qt's own PDF writer: A4 pages, each with the project's name and
/// the title at the top and its number at the bottom; a table that runs over a page boundary
/// repeats its header row, and a section heading stays on the page of what it heads. Needs a
/// QGuiApplication (the offscreen platform will do).
QByteArray Report_Pdf_Bytes(const Report& report, const Page_Progress& progress = {});

/// Where the report goes and in which form.
struct Output_File {
    QString path;
    bool html = false;
};

/// @brief The file a save dialog's choice names: a name ending in ".html", ".htm" or ".pdf"
/// (any case) keeps its form; any other name takes the form of the chosen filter (@p html) and
/// its suffix.
Output_File Output_File_For(const QString& chosen, bool html);

/// @brief Writes the report to @p path, as HTML when @p html, else as PDF, replacing the file
/// atomically. Empty on success, else the message to show (from @p texts).
QString Write_Report(const Report& report, const QString& path, bool html,
                     const lang::String_Table& texts, const Page_Progress& progress = {});

} // namespace report
