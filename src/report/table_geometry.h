#pragma once

#include "report/report_document.h"
#include "report/text_shaper.h"

#include <QSizeF>

#include <vector>

namespace report {

/// One cell of a measured table: its text as shaped for its column, where it starts and how
/// many columns it spans; a header cell is centred.
struct Table_Cell {
    const Laid_Text* text;
    int column;
    int span;
    bool centred;
};

/// @brief A table measured for the page, in device pixels: its columns, and its rows (the
/// header row first) with their cells and heights, padding included.
struct Table_Geometry {
    std::vector<qreal> lefts;                  // of each column's content, padding included
    std::vector<qreal> widths;                 // of each column, padding included
    std::vector<std::vector<Table_Cell>> rows; // the header row first
    std::vector<qreal> heights;                // of each row, padding included
    qreal padding = 0;

    qreal Right() const { return lefts.back() + widths.back(); }
    /// The height of @p row's first line of text, padding included.
    qreal First_Line(int row) const;
};

/// Where a table stands, in device pixels: the left edge and width of the page's content, the
/// page body's size, and the table's border and cell padding.
struct Table_Frame {
    qreal left = 0;
    qreal width = 0;
    QSizeF body;
    qreal border = 0;
    qreal padding = 0;
};

/// @brief Measures @p table as a rich-text table would lay it out in @p frame: the same column
/// widths, so that the same texts wrap, and each cell's text shaped by @p shaper.
Table_Geometry Measure_Table(const Report_Table& table, Text_Shaper& shaper,
                             const Table_Frame& frame);

} // namespace report
