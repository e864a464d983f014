/*
 * Builds the project report as a list of blocks, section by section. It reads the area project,
 * builds its data-area map and problems, compiles the image in memory and decodes it, then appends
 * the about table, settings, HART table, objects, map, problems, compiled banks and saved checkout
 * to the report's blocks, which are finally rendered to HTML. Table_Builder gathers each table's
 * headers, wrapping columns and rows, while Text_Block, Heading and Paragraph make the text
 * blocks. Draw_Data_Area_Map paints the picture that the map section's Picture block refers to. A
 * section that needs the compiled or decoded image shows the compile or read error in a paragraph
 * when that step failed.
 */
#include "report/report.h"

#include "bacnet/eng_units.h"
#include "base/version.h"
#include "checkout/checkout_labels.h"
#include "checkout/saved_checkout.h"
#include "comm/pargen_record.h"
#include "data_area/area_project.h"
#include "data_area/data_area_model.h"
#include "data_area/problems.h"
#include "image/compile_image.h"
#include "image/image_reader.h"
#include "image/image_text.h"
#include "lang/string_table.h"
#include "project/project_paths.h"
#include "report/crc32.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace report {

namespace {

// Ids into the string table for the report's own headings and labels, each looked up through
// texts.Text when a section is built.
constexpr int Str_Title = 2272;
constexpr int Str_Project = 2273;
constexpr int Str_Date = 2274;
constexpr int Str_Version = 2275;
constexpr int Str_Settings = 2276;
constexpr int Str_BACnet_Type = 2277;
constexpr int Str_HART_Table = 2278;
constexpr int Str_Objects = 2279;
constexpr int Str_Instance = 2280;
constexpr int Str_Served_Name = 2281;
constexpr int Str_Unit = 2282;
constexpr int Str_Unit_Name = 2283;
constexpr int Str_Map = 2284;
constexpr int Str_Compiled = 2286;
constexpr int Str_Size = 2287;
constexpr int Str_Crc = 2288;
constexpr int Str_No_Compile = 2289;
constexpr int Str_Page = 2290;
constexpr int Str_Not_Shown = 2294;
constexpr int Str_None = 2295;
constexpr int Str_Setting = 2296;
constexpr int Str_Value = 2297;
using data_area::Str_Problems;
constexpr int Str_Legend_Note = 2285;
// The saved checkout's sheet.
constexpr int Str_Checkout = 2200;
constexpr int Str_No_Checkout = 2201;
constexpr int Str_Device_Instance = 2203;
constexpr int Str_Device_Name = 2204;
constexpr int Str_Address = 2205;
constexpr int Str_Checked = 2206;
constexpr int Str_Time_Span = 2207;
constexpr int Str_Summary = 2208;
constexpr int Str_Counts = 2209;
constexpr int Str_Object = 2210;
constexpr int Str_Property = 2211;
constexpr int Str_Expected = 2212;
constexpr int Str_Served = 2213;
constexpr int Str_Result = 2215;
constexpr int Str_Time = 2216;
constexpr int Str_Pass = 2217;
constexpr int Str_Fail = 2218;
using bacnet::Str_Read_Table;
using bacnet::Str_Write_Table;
using data_area::Str_Error;
using data_area::Str_First_Problem_Column;
using data_area::Str_First_Use;
using data_area::Str_Warning;
constexpr int Str_File = 1706;
// Headers of the access table: Data Type, Eng. Unit, Position, Start Bit, Length, Swap, Swap
// Word, Mnemonic.
constexpr int Str_Data_Type = 1317;
constexpr int Str_Position = 1319;
constexpr int Str_Start_Bit = 1320;
constexpr int Str_Length = 1321;
constexpr int Str_Swap = 1322;
constexpr int Str_Swap_Word = 1361;
constexpr int Str_Params = 1220;
// Headers of the HART table, in column order (N .. Mnemonic).
constexpr int HART_Headers[] = {1214, 1215, 1216, 1217, 1218, 1219, 1220,
                                1221, 1222, 1223, 1224, 1250, 1225};

// The map picture shows the data area with as many bytes per row as the model's table has. Each
// byte is a square of Map_Cell pixels, set after a left margin for the row offsets and a top
// margin for the column numbers.
constexpr int Map_Columns = data_area::Data_Area_Model::Bytes_Per_Row;
constexpr int Map_Cell = 14;
constexpr int Map_Label_Width = 40;
constexpr int Map_Label_Height = 18;

// The map cells and the legend both take their colours from here, so the two always match. Any use
// not named in the cases gets the light grey.
QColor Use_Colour(int use) {
    switch (use) {
    case data_area::Data_Area_Model::HART_Written:
        return QColor(0x4c, 0x9a, 0xe0); // blue
    case data_area::Data_Area_Model::BACnet_Read:
        return QColor(0xf0, 0xc0, 0x40); // amber: read, filled by nobody
    case data_area::Data_Area_Model::BACnet_Written:
        return QColor(0x5c, 0xb8, 0x5c); // green
    case data_area::Data_Area_Model::Conflict:
        return QColor(0xd9, 0x3b, 0x3b); // red
    default:
        return QColor(0xf4, 0xf4, 0xf4);
    }
}

/// Collects one table of the report. Rows() counts the rows of the table's own, not the lines
/// under them.
class Table_Builder {
public:
    // @p wrapping holds the indices of the columns whose text may wrap. The other columns stay on
    // one line.
    explicit Table_Builder(const QStringList& headers, QList<int> wrapping = {},
                           bool wide = false) {
        table_.headers = headers;
        table_.wrapping = std::move(wrapping);
        table_.wide = wide;
    }

    void Row(const QStringList& cells) {
        // Only full rows are counted. Span_Row adds to the table but not to rows_.
        table_.rows.append(Table_Row{cells});
        ++rows_;
    }

    /// A line under the row before: empty up to @p skip columns, then @p text across the rest.
    void Span_Row(int skip, int span, const QString& text) {
        // Example: a HART table of three commands that all have parameters holds six rows, but
        // Rows() returns 3. The callers test Rows() to choose between the table and the "none"
        // paragraph.
        table_.rows.append(Table_Row{{text}, skip, span});
    }

    int Rows() const { return rows_; }

    // Copies the collected table into a Table block. The builder keeps its rows and can still be
    // read afterwards.
    Block Done() const {
        Block block;
        block.kind = Block::Kind::Table;
        block.table = table_;
        return block;
    }

private:
    Report_Table table_;
    int rows_ = 0;
};

// With @p new_page set, the block starts a new page in the layout.
Block Text_Block(Block::Kind kind, const QString& text, bool new_page = false) {
    Block block;
    block.kind = kind;
    block.text = text;
    block.new_page = new_page;
    return block;
}

Block Heading(const QString& text, bool new_page = false) {
    return Text_Block(Block::Kind::Heading, text, new_page);
}

Block Paragraph(const QString& text) {
    return Text_Block(Block::Kind::Paragraph, text);
}

QString Flag(bool value) {
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}

// Request bytes in groups of eight, so that a long request wraps within its column.
QString Grouped(const QString& hex) {
    QStringList groups;
    for (qsizetype at = 0; at < hex.size(); at += 16)
        groups << hex.mid(at, 16);
    return groups.join(u' ');
}

// Without a decoded image, the section holds only the no-compile paragraph, with the error filled
// in.
void Settings_Section(QList<Block>& body, const image::Decoded_Image* image,
                      const comm::ParGen_Record& record, const QString& compile_error,
                      const lang::String_Table& texts) {
    body << Heading(texts.Text(Str_Settings));
    if (!image) {
        body << Paragraph(texts.Text(Str_No_Compile).arg(compile_error));
        return;
    }
    Table_Builder table({texts.Text(Str_Setting), texts.Text(Str_Value)}, {1});
    // The image does not carry the BACnet type: the update hands it to the converter apart.
    const QStringList& types = comm::BACnet_Type_Items();
    // Picks item 1 of the type list for an MS/TP record and item 0 otherwise. QStringList::value
    // gives an empty string if the list is shorter than that.
    table.Row({texts.Text(Str_BACnet_Type), types.value(comm::Is_MSTP_Type(record) ? 1 : 0)});
    for (const image::Image_Field& field : image::Settings_Fields(*image, texts)) {
        // String fields show their raw string; every other kind shows its formatted text.
        QString value = field.kind == image::Json_Kind::String ? field.string : field.text;
        // A secret with a value shows the not-shown text in place of the value. An empty secret
        // stays empty, so the reader can tell that none was set.
        if (field.secret && !value.isEmpty())
            value = texts.Text(Str_Not_Shown);
        table.Row({field.label, value});
    }
    body << table.Done();
}

void HART_Section(QList<Block>& body, const data_area::Area_Project& project,
                  const lang::String_Table& texts) {
    // A command's request (up to 250 bytes) gets a line of its own under its row, across the
    // columns after N and Enable, instead of a column.
    QStringList headers;
    // The parameters header is left out, leaving twelve columns that match the twelve cells of
    // each row. This makes index 11 the Mnemonic.
    for (const int id : HART_Headers)
        if (id != Str_Params)
            headers << texts.Text(id);
    Table_Builder table(headers, {11}, true); // the Mnemonic wraps
    // Numbers the commands from 1, in project order.
    int number = 0;
    for (const hart::HART_Variable_Row& row : project.HART_Rows) {
        ++number;
        table.Row({QString::number(number), Flag(row.Enable), row.Device_Address,
                   row.Preamble_Count, row.Var_Cmd_Type, row.Var_Cmd_Number, row.Position,
                   Flag(row.Swap), Flag(row.Conv_Int), row.Var_Operation, row.TimeOut,
                   row.Mnemonic});
        // A blank or all-space request adds no line. Otherwise the line skips the N and Enable
        // columns and spans the remaining ten.
        if (!row.Cmd_Params.trimmed().isEmpty())
            table.Span_Row(2, int(headers.size()) - 2,
                           texts.Text(Str_Params) + QStringLiteral(": ") + Grouped(row.Cmd_Params));
    }
    // The table is filled before the heading is appended, but the body still reads heading, HART
    // error (if any), then table.
    body << Heading(texts.Text(Str_HART_Table));
    if (!project.HART_Error.isEmpty())
        body << Paragraph(project.HART_Error);
    body << (table.Rows() ? table.Done() : Paragraph(texts.Text(Str_None)));
}

Block Objects_Table(const std::vector<const image::Image_Object*>& objects,
                    const lang::String_Table& texts) {
    // An empty list becomes the "none" paragraph, not a table with headers only.
    if (objects.empty())
        return Paragraph(texts.Text(Str_None));
    // The type, the name and the unit name may wrap.
    Table_Builder table({texts.Text(Str_Data_Type), texts.Text(Str_Instance),
                         texts.Text(Str_Served_Name), texts.Text(Str_Unit),
                         texts.Text(Str_Unit_Name), texts.Text(Str_Position),
                         texts.Text(Str_Start_Bit), texts.Text(Str_Length), texts.Text(Str_Swap),
                         texts.Text(Str_Swap_Word)},
                        {0, 2, 4});
    for (const image::Image_Object* object : objects)
        table.Row({QString::fromLatin1(object->Type_Name()), QString::number(object->instance),
                   object->name, QString::number(object->unit), bacnet::Desc_Unit(object->unit),
                   QString::number(object->position), QString::number(object->bit),
                   QString::number(object->length), Flag(object->swap), Flag(object->swap_word)});
    return table.Done();
}

void Objects_Section(QList<Block>& body, const image::Decoded_Image* image,
                     const QString& compile_error, const lang::String_Table& texts) {
    body << Heading(texts.Text(Str_Objects));
    if (!image) {
        body << Paragraph(texts.Text(Str_No_Compile).arg(compile_error));
        return;
    }
    // The image groups its objects by type; the report lists them in table order, as the
    // engineer entered them (the object numbers run over the read rows, then the write rows).
    std::array<std::vector<const image::Image_Object*>, 2> tables;
    for (const image::Image_Object& object : image->objects)
        tables[object.table == bacnet::Access_Table::Read ? 0 : 1].push_back(&object);
    // stable_sort keeps the image's order among objects with the same object number.
    for (auto& list : tables)
        std::stable_sort(list.begin(), list.end(), [](const auto* a, const auto* b) {
            return a->object_number < b->object_number;
        });
    body << Text_Block(Block::Kind::Subheading, texts.Text(Str_Read_Table))
         << Objects_Table(tables[0], texts);
    body << Text_Block(Block::Kind::Subheading, texts.Text(Str_Write_Table))
         << Objects_Table(tables[1], texts);
}

void Map_Section(QList<Block>& body, const lang::String_Table& texts) {
    // The picture takes most of a page: it starts one, with its heading.
    body << Heading(texts.Text(Str_Map), true);
    // The Picture block carries no image of its own. The layout and the HTML take the report's map
    // picture wherever it stands.
    Block picture;
    picture.kind = Block::Kind::Picture;
    Block legend;
    legend.kind = Block::Kind::Legend;
    // One legend entry per use from Unused to Conflict. The label ids must run from Str_First_Use
    // in the same order as these uses.
    for (int use = data_area::Data_Area_Model::Unused; use <= data_area::Data_Area_Model::Conflict;
         ++use)
        legend.legend.append({Use_Colour(use), texts.Text(Str_First_Use + use)});
    body << picture << legend << Paragraph(texts.Text(Str_Legend_Note));
}

void Problems_Section(QList<Block>& body, const QList<data_area::Problem>& problems,
                      const lang::String_Table& texts) {
    body << Heading(texts.Text(Str_Problems));
    if (problems.isEmpty()) {
        body << Paragraph(texts.Text(1715)); // "No problems found."
        return;
    }
    QStringList headers;
    // The seven column headers are consecutive string ids starting at Str_First_Problem_Column.
    for (int i = 0; i < 7; ++i)
        headers << texts.Text(Str_First_Problem_Column + i);
    Table_Builder table(headers, {6}); // the message wraps
    // A row number of 0 leaves that cell empty, for problems not tied to a row.
    for (const data_area::Problem& problem : problems)
        table.Row(
            {texts.Text(problem.severity == data_area::Severity::Error ? Str_Error : Str_Warning),
             problem.code, QString::fromLatin1(data_area::File_Name(problem.file)),
             QString::fromLatin1(data_area::Table_Name(problem.table)),
             problem.row ? QString::number(problem.row) : QString(), problem.column_name,
             problem.message});
    body << table.Done();
}

QString Crc_Text(std::span<const uint8_t> bytes) {
    // Eight uppercase hex digits, zero-padded. Example: a CRC of 0x1a2b prints as 00001A2B.
    return QStringLiteral("%1").arg(Crc32(bytes), 8, 16, QLatin1Char('0')).toUpper();
}

void Compiled_Section(QList<Block>& body, const image::Image_State* state,
                      const QString& compile_error, const lang::String_Table& texts) {
    body << Heading(texts.Text(Str_Compiled));
    // state is null when either the compile or the read of the image failed. The error then goes
    // into the paragraph.
    if (!state) {
        body << Paragraph(texts.Text(Str_No_Compile).arg(compile_error));
        return;
    }
    Table_Builder table({texts.Text(Str_File), texts.Text(Str_Size), texts.Text(Str_Crc)});
    table.Row({QStringLiteral("bank1.bin"), QString::number(state->Bank1_Length),
               Crc_Text(state->Bank1_Bytes())});
    table.Row({QStringLiteral("bank2.bin"), QString::number(state->Bank2_Length),
               Crc_Text(state->Bank2_Bytes())});
    body << table.Done();
}

QString Local_Time(const QDateTime& time, const QString& format) {
    // An invalid time, such as an unfinished checkout's end time, prints as an empty string.
    return time.isValid() ? time.toLocalTime().toString(format) : QString();
}

Block Checkout_Facts(const checkout::Result& result, const lang::String_Table& texts) {
    const QString date_time = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const checkout::Summary& summary = result.summary;
    Table_Builder facts({texts.Text(Str_Setting), texts.Text(Str_Value)}, {1});
    facts.Row({texts.Text(Str_Device_Instance), QString::number(result.device.instance)});
    facts.Row({texts.Text(Str_Device_Name), result.device.name});
    facts.Row({texts.Text(Str_Address), result.device.address});
    facts.Row({texts.Text(Str_Checked), texts.Text(Str_Time_Span)
                                            .arg(Local_Time(summary.started, date_time),
                                                 Local_Time(summary.finished, date_time))});
    facts.Row(
        {texts.Text(Str_Summary),
         texts.Text(Str_Counts).arg(summary.objects).arg(summary.checks).arg(summary.failed)});
    return facts.Done();
}

/// One row per check, point by point: the object, what was expected and served, the object's
/// present value as read in the same checkout, the result and the time of the checkout.
Block Checkout_Sheet(const checkout::Result& result, const lang::String_Table& texts) {
    // Present values read in the checkout, keyed by object. When an object has several Value
    // checks, the last one wins.
    QHash<quint64, QString> values;
    // Object type in the high 32 bits and instance in the low 32. Example: type 2, instance 7
    // gives 0x0000000200000007.
    const auto key = [](const checkout::Check& check) {
        return (quint64(check.object_type) << 32) | check.instance;
    };
    for (const checkout::Check& check : result.checks)
        if (check.status == checkout::Status::Value)
            values.insert(key(check),
                          checkout::Reading_Text(checkout::Split_Value_Text(check.served)));
    // Texts from the device and the project wrap; object, property, result and time do not.
    Table_Builder sheet({texts.Text(Str_Object), texts.Text(Str_Property), texts.Text(Str_Expected),
                         texts.Text(Str_Served), texts.Text(Str_Value), texts.Text(Str_Result),
                         texts.Text(Str_Time)},
                        {2, 3, 4}, true);
    // Each row shows the time the checkout finished, not a time of its own.
    const QString time = Local_Time(result.summary.finished, QStringLiteral("HH:mm:ss"));
    for (const checkout::Check& check : result.checks) {
        // Value checks only feed the Value column above; they get no row themselves.
        if (check.status == checkout::Status::Value)
            continue;
        sheet.Row({checkout::Object_Label(checkout::Object_Of(check)), check.property,
                   check.expected, check.served, values.value(key(check)),
                   texts.Text(check.status == checkout::Status::Fail ? Str_Fail : Str_Pass), time});
    }
    // When every check is a Value check, the sheet becomes the "none" paragraph.
    return sheet.Rows() ? sheet.Done() : Paragraph(texts.Text(Str_None));
}

void Checkout_Section(QList<Block>& body, const QString& folder, const lang::String_Table& texts) {
    // The sheet of a long checkout runs over many pages: it starts one of its own.
    body << Heading(texts.Text(Str_Checkout), true);
    // A read error takes precedence over "no checkout". The facts and sheet appear only when a
    // result was read without error.
    const checkout::Saved_Checkout saved = checkout::Read_Saved_Checkout(folder, texts);
    if (!saved.error.isEmpty())
        body << Paragraph(saved.error);
    else if (!saved.result)
        body << Paragraph(texts.Text(Str_No_Checkout));
    else
        body << Checkout_Facts(*saved.result, texts) << Checkout_Sheet(*saved.result, texts);
}

} // namespace

// Paints one cell per byte of the data area, coloured by the model's use of that byte, with column
// numbers above and byte offsets to the left.
QImage Draw_Data_Area_Map(const data_area::Data_Area_Map& map, const lang::String_Table& texts) {
    data_area::Data_Area_Model model(texts);
    model.Set_Map(map);
    // Rounds up so that a partly filled last row is still drawn. Example: 1000 bytes at 16 per row
    // gives (1000 + 15) / 16 = 63 rows.
    const int rows = (base::Data_Area_Size + Map_Columns - 1) / Map_Columns;
    // The extra pixel on each side leaves room for the white line that closes the grid at the
    // right and bottom.
    QImage picture(Map_Label_Width + Map_Columns * Map_Cell + 1,
                   Map_Label_Height + rows * Map_Cell + 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    // Labels every fourth column, each in a box four cells wide.
    for (int column = 0; column < Map_Columns; column += 4)
        painter.drawText(
            QRect(Map_Label_Width + column * Map_Cell, 0, Map_Cell * 4, Map_Label_Height),
            Qt::AlignLeft | Qt::AlignVCenter, QString::number(column));
    // Each row is labelled with the offset of its first byte, right-aligned with a 4-pixel gap
    // before the cells.
    for (int row = 0; row < rows; ++row)
        painter.drawText(QRect(0, Map_Label_Height + row * Map_Cell, Map_Label_Width - 4, Map_Cell),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(row * Map_Columns));
    for (int byte = 0; byte < base::Data_Area_Size; ++byte) {
        const QRect cell(Map_Label_Width + (byte % Map_Columns) * Map_Cell,
                         Map_Label_Height + (byte / Map_Columns) * Map_Cell, Map_Cell, Map_Cell);
        // Filling from one pixel in leaves the cell's top and left line white, which draws the
        // grid between cells.
        painter.fillRect(cell.adjusted(1, 1, 0, 0), Use_Colour(model.Use_Of(byte)));
        // A byte that something reads gets a dark bar three pixels high along the bottom of its
        // cell, over the use colour.
        if (!map.bytes[static_cast<size_t>(byte)].read.isEmpty())
            painter.fillRect(QRect(cell.left() + 1, cell.bottom() - 2, cell.width() - 1, 3),
                             QColor(0x40, 0x40, 0x40));
    }
    return picture;
}

Report Build_Report(const QString& folder, const QString& project_name, const QDateTime& when,
                    const lang::String_Table& texts) {
    // Sections append to report.Blocks in the order they are called, which is the order of the
    // printed report.
    Report report;
    report.Project_Name = project_name;
    report.Title = texts.Text(Str_Title);
    report.Page_Text = texts.Text(Str_Page);

    const data_area::Area_Project project = data_area::Read_Area_Project(folder, texts);
    const data_area::Data_Area_Map map = data_area::Build_Map(project);
    const QList<data_area::Problem> problems = data_area::Find_Problems(project, map, texts);
    report.Map = Draw_Data_Area_Map(map, texts);

    // Compiled in memory only: the bank files of the project stay as they are.
    auto state = std::make_unique<image::Image_State>();
    QString compile_error =
        image::Compile_Image(project::Project_Paths::In_Folder(folder), *state, texts);
    std::optional<image::Decoded_Image> decoded;
    // The image is read back only after a clean compile. The read's error then replaces the empty
    // compile error, so later sections see whichever step failed.
    if (compile_error.isEmpty()) {
        image::Image_Read read =
            image::Read_Image(state->Bank1_Bytes(), state->Bank2_Bytes(), texts);
        decoded = std::move(read.image);
        compile_error = read.error;
    }
    const image::Decoded_Image* image = decoded ? &*decoded : nullptr;
    // Non-null only when both the compile and the read gave no error.
    const image::Image_State* compiled = compile_error.isEmpty() ? state.get() : nullptr;

    QList<Block>& body = report.Blocks;
    body << Text_Block(Block::Kind::Title, report.Title);
    Table_Builder about({texts.Text(Str_Setting), texts.Text(Str_Value)}, {1});
    about.Row({texts.Text(Str_Project), project_name});
    about.Row({texts.Text(Str_Date), when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
    about.Row({texts.Text(Str_Version), QString::fromLatin1(base::Version)});
    body << about.Done();
    Settings_Section(body, image, project.ParGen, compile_error, texts);
    HART_Section(body, project, texts);
    Objects_Section(body, image, compile_error, texts);
    Map_Section(body, texts);
    Problems_Section(body, problems, texts);
    Compiled_Section(body, compiled, compile_error, texts);
    Checkout_Section(body, folder, texts);
    // The map picture is referred to by Map_Image_Name in the HTML, where the Picture block
    // stands.
    report.Body_Html = Blocks_Html(body, QString::fromLatin1(Map_Image_Name));
    return report;
}

} // namespace report
