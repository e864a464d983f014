#pragma once

#include "report/report_document.h"

#include <QDateTime>
#include <QImage>
#include <QString>

namespace lang {
class String_Table;
}

namespace data_area {
struct Data_Area_Map;
}

namespace report {

/// The name under which the body refers to the picture of the data area.
inline constexpr const char* Map_Image_Name = "data-area-map.png";

/// @brief The commissioning report of one project, built once; the PDF and the HTML file are
/// both written from it, so they show the same content.
struct Report {
    QString Project_Name;
    QString Title;     // "Commissioning report"
    QString Page_Text; // "Page %1 of %2"
    /// The document as HTML. Every text taken from the project is escaped; the picture of the
    /// data area is referred to by Map_Image_Name.
    QString Body_Html;
    /// The same document block by block, for the PDF's own page layout.
    QList<Block> Blocks;
    QImage Map;
};

/// @brief Builds the report of the project in @p folder: the communication settings as the
/// compiled image gives them to the converter, the HART polling table, the BACnet objects of
/// both tables as the converter serves them, the data-area map and its legend, the problems
/// list and the sizes and CRC-32 of both bank files. The image is compiled in memory: the
/// project's bin folder is left untouched. A project that does not compile still gets its
/// report, with the reason where the compiled parts would stand.
Report Build_Report(const QString& folder, const QString& project_name, const QDateTime& when,
                    const lang::String_Table& texts);

/// The data area as a picture: one cell per byte, 32 bytes a row, coloured by use, with a dark
/// bar at the bottom of the bytes an object reads.
QImage Draw_Data_Area_Map(const data_area::Data_Area_Map& map, const lang::String_Table& texts);

} // namespace report
