#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace report {

/// One row of a report table: a cell per column, or a line under the row before that leaves
/// the first @p skip columns empty and runs @p text across @p span columns.
struct Table_Row {
    QStringList cells;
    int skip = -1; // >= 0 for a line under the row before
    int span = 0;

    bool Is_Line_Under() const { return skip >= 0; }
};

/// @brief A table of the report: a header row that repeats on every page the table runs over,
/// then the rows. Cells keep to one line, except in the columns of free text (@p wrapping), so
/// that numbers and addresses never break. A wide table is set in a smaller type.
struct Report_Table {
    QStringList headers;
    QList<int> wrapping;
    bool wide = false;
    QList<Table_Row> rows;
};

/// One entry of the data-area map's legend: its colour and what it stands for.
struct Legend_Entry {
    QColor colour;
    QString text;
};

/// One block of the report, from the top of the document down.
struct Block {
    enum class Kind { Title, Heading, Subheading, Paragraph, Table, Picture, Legend };
    Kind kind = Kind::Paragraph;
    QString text;          // of a title, heading or paragraph
    bool new_page = false; // a heading that starts a page of its own
    Report_Table table;
    QList<Legend_Entry> legend;
};

/// The report's type and colours, in its HTML's style sheet and in its PDF alike: the body's
/// point size (headings are set relative to it), the table cells', a wide table's cells', the
/// table headers' background and the tables' borders.
inline constexpr double Body_Point_Size = 8.5;
inline constexpr double Cell_Point_Size = 7.5;
inline constexpr double Wide_Cell_Point_Size = 6.5;
inline constexpr QRgb Header_Colour = 0xffe4e4e4;
inline constexpr QRgb Border_Colour = 0xffa0a0a0;

/// The style sheet of the report's HTML.
QString Report_Style_Sheet();

/// The report's body as HTML. Every text is escaped; the picture is referred to by
/// @p picture_name.
QString Blocks_Html(const QList<Block>& blocks, const QString& picture_name);

} // namespace report
