/*
 * Implements the discover and checkout commands of quillon-cli. Each one parses its options with
 * Command_Line and checks the network, its arguments and, for checkout, the project folder. It
 * then starts an asynchronous checkout::Discovery or Checkout_Run and runs the Qt event loop until
 * a Finished or Failed handler calls QCoreApplication::exit. The exit code starts as Exit_Failed
 * and only Finished can set it. Results go to standard output as tab-separated device lines, check
 * lines or JSON, and errors go to standard error.
 */
#include "checkout/checkout_expected.h"
#include "checkout/checkout_result.h"
#include "checkout/checkout_run.h"
#include "checkout/checkout_texts.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "lang/string_table.h"

#include <QCoreApplication>

namespace cli {

namespace {

const QString Target_Option = QStringLiteral("target");
const QString Wait_Option = QStringLiteral("wait-ms");
const QString Json_Option = QStringLiteral("json");
const QString Write_Test_Option = QStringLiteral("write-test");
const QString Timeout_Option = QStringLiteral("timeout-ms");
// This is discovery's wait when --wait-ms is not given; both millisecond options are capped at
// Max_Ms.
constexpr int Default_Wait_Ms = 3000;
constexpr int Max_Ms = 600000;

// The value of @p option when given, else @p value as it is; false when out of range.
bool Read_Ms(const Command_Line& line, const QString& option, int low, int& value) {
    if (!line.Is_Set(option))
        return true;
    bool ok = false;
    // When the value is not a number, toInt gives 0 and ok is false. A false return, for example
    // from --wait-ms 700000, makes the caller report a usage error.
    value = line.Value(option).toInt(&ok);
    return ok && value >= low && value <= Max_Ms;
}

bool Valid_Address(const QString& text) {
    return checkout::Parse_Address(text, 1).has_value();
}

// Device names end the output line, so a tab or line break inside one would shift the columns or
// start a false row.
QString One_Line(QString text) {
    text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return text;
}

QString Device_Line(const checkout::Device& d) {
    // The two-string arg fills %5 and %6 in one pass, so text in the name is never read as a
    // placeholder.
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
        .arg(d.instance)
        .arg(d.address)
        .arg(d.vendor_id)
        .arg(d.max_apdu)
        .arg(d.segmentation, One_Line(d.name));
}

// JSON is printed as one document with no added newline; otherwise each check gets a line,
// followed by the summary line.
void Print_Result(const checkout::Result& result, bool json) {
    if (json) {
        Print_Out(QString::fromUtf8(checkout::To_Json(result)));
        return;
    }
    for (const checkout::Check& check : result.checks)
        Print_Out(checkout::Check_Line(check) + u'\n');
    Print_Out(checkout::Summary_Line(result.summary) + u'\n');
}

} // namespace

int Run_Discover(const QStringList& arguments) {
    Command_Line line("discover", 0, 0);
    line.Add_Option(Target_Option, QStringLiteral("ADDRESS[:PORT]"));
    line.Add_Option(Wait_Option, QStringLiteral("N"));
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    // The network is checked before the options are validated, so an unready network fails even a
    // malformed call.
    if (!Network_Ready())
        return Exit_Failed;
    int wait_ms = Default_Wait_Ms;
    const QString target = line.Value(Target_Option);
    // The wait may be 0 ms. --target is optional, but when it is given it must parse as an
    // address.
    if (!Read_Ms(line, Wait_Option, 0, wait_ms) ||
        (line.Is_Set(Target_Option) && !Valid_Address(target)))
        return line.Usage_Error();
    // Always the built-in English texts: other tools read this output.
    const lang::String_Table texts;
    checkout::Discovery discovery(texts);
    // It stays Exit_Failed unless Finished sets it, so the Failed handler leaves it alone.
    int exit_code = Exit_Failed;
    // The lambdas hold exit_code and texts by reference, and these locals live until exec() below
    // returns.
    QObject::connect(
        &discovery, &checkout::Discovery::Finished, [&](const QList<checkout::Device>& devices) {
            for (const checkout::Device& device : devices)
                Print_Out(Device_Line(device));
            if (devices.isEmpty())
                Print_Err(
                    QStringLiteral("quillon-cli: %1\n").arg(texts[checkout::text::No_Device]));
            exit_code = devices.isEmpty() ? Exit_Failed : Exit_Ok;
            QCoreApplication::exit();
        });
    QObject::connect(&discovery, &checkout::Discovery::Failed, [](const QString& reason) {
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(reason));
        QCoreApplication::exit();
    });
    // The loop runs until a Finished or Failed handler calls exit().
    discovery.Start(target, wait_ms);
    QCoreApplication::exec();
    return exit_code;
}

int Run_Checkout(const QStringList& arguments) {
    // Exactly two positional arguments are taken: the project folder, then the converter address.
    Command_Line line("checkout", 2, 2);
    line.Add_Option(Json_Option);
    line.Add_Option(Write_Test_Option);
    line.Add_Option(Timeout_Option, QStringLiteral("N"));
    if (const std::optional<int> done = line.Parse(arguments))
        return *done;
    if (!Network_Ready())
        return Exit_Failed;
    checkout::Options options;
    options.write_test = line.Is_Set(Write_Test_Option);
    const QString folder = line.Arguments().at(0);
    const QString address = line.Arguments().at(1);
    // The timeout must be at least 1 ms; without the option, options.timing keeps its own value.
    if (!Read_Ms(line, Timeout_Option, 1, options.timing.apdu_timeout_ms) ||
        !Valid_Address(address))
        return line.Usage_Error();
    // Argument errors are reported as usage errors before the folder is looked up.
    if (!Project_Folder_Found(folder))
        return Exit_Failed;
    const lang::String_Table texts;
    checkout::Checkout_Run run(texts);
    int exit_code = Exit_Failed;
    const bool json = line.Is_Set(Json_Option);
    QObject::connect(&run, &checkout::Checkout_Run::Finished, [&](const checkout::Result& result) {
        Print_Result(result, json);
        // Any failed check gives Exit_Failed, even though the run itself finished.
        exit_code = result.summary.failed == 0 ? Exit_Ok : Exit_Failed;
        QCoreApplication::exit();
    });
    QObject::connect(&run, &checkout::Checkout_Run::Failed, [](const QString& reason) {
        Print_Err(QStringLiteral("quillon-cli: %1\n").arg(reason));
        QCoreApplication::exit();
    });
    run.Start(folder, address, options);
    QCoreApplication::exec();
    return exit_code;
}

} // namespace cli
