// The BACnet access dialog with the most objects it accepts (1000 read and 1000 write rows, the
// 2000 the converter takes): showing it, OK (validating and saving), and the EDE export of the
// same project, in both layouts. Prints the median time of each and the target it must stay
// under on this machine class.

#include "app/session_state.h"
#include "bacnet/bacnet_access.h"
#include "bacnet/bacnet_access_dialog.h"
#include "bacnet/bacnet_access_model.h"
#include "bacnet/ede_export.h"
#include "project/user_prompt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each timing is taken this many times and the printed figure is the middle of the sorted samples,
// so a few slow runs do not move it.
constexpr int Runs = 30;
/// Rows of each table: together the most objects the dialog accepts without the
/// description-length option.
constexpr int Table_Rows = 1000;

// Shows nothing. It counts errors so that main can fail the run afterwards, and it answers yes to
// every question so that no step waits for a user.
class Silent_Prompt final : public project::User_Prompt {
public:
    // Raised by Error calls and by the timed steps in main whenever a check, save or export
    // returns a failure text. Any count above zero makes main return 1.
    int errors = 0;
    void Error(const QString&) override { ++errors; }
    void Information(const QString&) override {}
    void Warning(const QString&) override {}
    bool Ask_Yes_No(const QString&) override { return true; }
};

// Returns false if the file cannot be opened or if fewer bytes are written than the UTF-8 text
// holds.
bool Write(const QString& path, const QString& text) {
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds Table_Rows rows and cycles through the type_count names in types. Positions wrap at 1436,
// so row 1436 is at position 0 again. Names are padded to five digits and count from first_name,
// so a first_name of 1000 gives "Object name 01000" through "Object name 01999".
QString Rows(const char* const* types, int type_count, int first_name) {
    QString xml;
    for (int i = 0; i < Table_Rows; ++i)
        xml += QStringLiteral(R"(<row Data_Type="%1" Eng_Unit="62" Position="%2" Bit="0" )"
                              R"(Length="1" Swap="N" SwapWord="Y" Mnemonic="Object name %3"/>)")
                   .arg(QLatin1String(types[i % type_count]))
                   .arg(i % 1436)
                   .arg(first_name + i, 5, 10, QLatin1Char('0'));
    return xml;
}

// Both tables together at the converter's limit: every row passes its checks, so the
// validation visits every row and the save and export run as on OK and Export.
bool Write_Project(const QString& folder) {
    // Read and write rows take different type names, five of each, to match the type_count of 5
    // that is passed to Rows.
    static const char* const Read_Types[] = {"Analog Input", "Analog Value", "Binary Input",
                                             "Multi State Input", "Accumulator"};
    static const char* const Write_Types[] = {"Analog Out", "Analog Value", "Binary Out",
                                              "Multi State Output", "Integer Value"};
    const QDir dir(folder);
    // The read names run from 0 to 999 and the write names from 1000 to 1999, so all 2000 names in
    // the project differ.
    return Write(dir.filePath("ParGen.xml"),
                 QStringLiteral("<Par_Gen><BACnet_DEV_IDE>7</BACnet_DEV_IDE>"
                                "<BACnet_NAME_STA>Bench</BACnet_NAME_STA></Par_Gen>")) &&
           Write(dir.filePath("BACnet_Slave.xml"),
                 QStringLiteral("<BACnet_to_Modbus><BACnet_in_Read>") + Rows(Read_Types, 5, 0) +
                     QStringLiteral("</BACnet_in_Read><BACnet_in_Write>") +
                     Rows(Write_Types, 5, Table_Rows) +
                     QStringLiteral("</BACnet_in_Write></BACnet_to_Modbus>"));
}

// Takes the vector by value, so sorting leaves the caller's samples in order. It needs at least
// one value. With an even count it picks the upper of the two middle values, for example index 15
// of 30.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints "ok" only when the median is strictly below the target; a median equal to the target is
// reported as OVER.
void Report(const char* name, const std::vector<double>& ms, double target_ms) {
    const double median = Median(ms);
    std::printf("%-22s median %8.3f ms  target %5.1f ms  %s\n", name, median, target_ms,
                median < target_ms ? "ok" : "OVER");
}

// Converts nanoseconds to milliseconds as a double, so steps shorter than a millisecond keep their
// precision.
double Time_Ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The project is written into a temporary folder that is removed when folder goes out of scope
    // at the end of main.
    QTemporaryDir folder;
    if (!folder.isValid() || !Write_Project(folder.path())) {
        std::fprintf(stderr, "cannot prepare the project\n");
        return 1;
    }
    const QDir dir(folder.path());
    app::Session_State state;
    state.SW_Code = QString::fromLatin1(app::Default_SW_Code);
    state.ParGen_File = dir.filePath("ParGen.xml");
    state.BACnet_Slave_File = dir.filePath("BACnet_Slave.xml");
    Silent_Prompt prompt;
    // The dialog is built once and shown in every run, so each show timing covers FormShow on a
    // dialog that has been shown before.
    bacnet::TFBACnetSlaveSetAccess dialog({state, prompt});

    std::vector<double> show_ms;
    std::vector<double> save_ms;
    std::vector<double> export_ms;
    std::vector<double> export_full_ms;
    // The save writes to a separate file and leaves BACnet_Slave.xml as written, so every FormShow
    // reads the same input.
    const QString saved = dir.filePath("Saved_BACnet_Slave.xml");
    // The export reads the project files through source, not the dialog's rows, so it does not
    // depend on the dialog's state.
    const bacnet::EDE_Source source{state.ParGen_File, state.BACnet_Slave_File,
                                    QStringLiteral("Plant")};
    for (int run = 0; run < Runs; ++run) {
        show_ms.push_back(Time_Ms([&] {
            dialog.FormShow();
            dialog.show();
            // Runs the layout and paint events that show queued, so that they fall inside the
            // timing.
            QApplication::processEvents();
        }));
        // The rows are copied out before the save timing starts, so that timing covers only the
        // check and the save.
        const QList<bacnet::BACnet_Access_Row> read_rows =
            dialog.Model(bacnet::Access_Table::Read).Rows();
        const QList<bacnet::BACnet_Access_Row> write_rows =
            dialog.Model(bacnet::Access_Table::Write).Rows();
        save_ms.push_back(Time_Ms([&] {
            const QString failure =
                bacnet::Check_BACnet_Access(read_rows, write_rows, false, state.String_Table);
            // A non-empty text is a refusal, as OK would report it. It is printed and also counted
            // as an error.
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "refused: %s\n", qPrintable(failure));
                ++prompt.errors;
            }
            if (!bacnet::Save_BACnet_Access(saved, read_rows, write_rows, state.String_Table)
                     .isEmpty())
                ++prompt.errors;
        }));
        // The dialog is hidden before the exports so that the next run's show starts again from a
        // hidden window.
        dialog.hide();
        export_ms.push_back(Time_Ms([&] {
            if (!bacnet::Write_EDE_File(source, dir.filePath("objects.csv"),
                                        bacnet::EDE_Layout::Compact, state.String_Table)
                     .isEmpty())
                ++prompt.errors;
        }));
        export_full_ms.push_back(Time_Ms([&] {
            const QString failure =
                bacnet::Write_EDE_File(source, dir.filePath("objects-full.csv"),
                                       bacnet::EDE_Layout::Full, state.String_Table);
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "full export: %s\n", qPrintable(failure));
                ++prompt.errors;
            }
        }));
    }
    // Write names start at Table_Rows, so the last loaded write row, index 999, must read "Object
    // name 01999", which is 2 * Table_Rows - 1 padded to five digits.
    const QList<bacnet::BACnet_Access_Row> loaded =
        dialog.Model(bacnet::Access_Table::Write).Rows();
    // The grid keeps its empty rows after the loaded ones.
    if (prompt.errors > 0 || loaded.size() < Table_Rows ||
        loaded[Table_Rows - 1].Mnemonic !=
            QStringLiteral("Object name %1").arg(2 * Table_Rows - 1, 5, 10, QLatin1Char('0'))) {
        std::fprintf(stderr, "the benchmark project did not load, validate or save\n");
        return 1;
    }
    std::printf("BACnet access with %d + %d rows, EDE export of %d objects (%d runs)\n", Table_Rows,
                Table_Rows, 2 * Table_Rows, Runs);
    // The targets are in milliseconds, and one is reported for each timed step.
    Report("show dialog", show_ms, 100);
    Report("validate and save", save_ms, 50);
    Report("EDE export compact", export_ms, 20);
    Report("EDE export full", export_full_ms, 20);
    return 0;
}
