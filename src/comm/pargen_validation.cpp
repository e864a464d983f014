/*
 * Validates a settings record the way the dialog's OK does: Check_Order picks the fields whose
 * check applies to the record's BACnet type and sorts them, and Run_Checks tests each text in that
 * order with Passes. The results are offered as the first failure or as all failures. Message ids
 * map back through the same field table to display text (Check_Message) and to control names
 * (Check_Control). Check_Communication_Settings chains loading, choice-position refusal and
 * normalisation before the checks, so it sees the record as the dialog would.
 */
#include "comm/pargen_validation.h"

#include "base/converter_facts.h"
#include "base/numbers.h"
#include "project/project_paths.h"

#include <QDir>

#include <algorithm>
#include <optional>
#include <utility>

namespace comm {

namespace {

// The text of a box as a number; anything that is not an integer counts as -1 and so fails
// every range.
qint64 Box_Value(const QString& text) {
    // E.g. "abc" or "" become -1, below any range starting at 0.
    return base::Parse_Decimal(text).value_or(-1);
}

bool In_Range(const QString& text, qint64 low, qint64 high) {
    const qint64 value = Box_Value(text);
    return value >= low && value <= high;
}

bool Checked(const QString& flag) {
    return flag == u'1';
}

constexpr int Diagnostic_Message = 981; // the box shows the last valid position after it

bool Applies(const ParGen_Field& field, bool mstp) {
    if (field.check.kind == Check_Kind::None)
        return false;
    // A BACnet_IP field applies only when mstp is false, since its network compares unequal to
    // BACnet_MSTP.
    return field.network == For_Network::Any || (field.network == For_Network::BACnet_MSTP) == mstp;
}

bool Passes(const Field_Check& check, const QString& text) {
    switch (check.kind) {
    case Check_Kind::Device_Name:
        // Check_Device_Name reports a bad name as true, hence the negation.
        return !Check_Device_Name(text);
    case Check_Kind::Port: {
        const qint64 port = Box_Value(text);
        // A non-number is -1 and fails the lower bound.
        return port >= 0 && port <= 65535 && port != base::Application_Port &&
               port != base::Application_Port_Sec;
    }
    default:
        return In_Range(text, check.low, check.high);
    }
}

// The checked fields in the order the dialog checks them: those of every BACnet type first,
// then those of the chosen one, each group in dialog order.
std::vector<const ParGen_Field*> Check_Order(bool mstp) {
    std::vector<const ParGen_Field*> order;
    for (const ParGen_Field& field : ParGen_Fields())
        if (Applies(field, mstp))
            order.push_back(&field);
    // The key puts fields of any type (false) before type-specific ones (true), then orders by
    // place; stable_sort keeps file order for equal places.
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return std::pair(a->network != For_Network::Any, a->place) <
               std::pair(b->network != For_Network::Any, b->place);
    });
    return order;
}

std::vector<Failing_Check> Run_Checks(const ParGen_Record& record, bool all) {
    std::vector<Failing_Check> failures;
    for (const ParGen_Field* field : Check_Order(Is_BACnet_MSTP(record))) {
        const Field_Check& check = field->check;
        // An unchecked enabling box skips the whole field.
        if (check.only_if && !Checked(record.*check.only_if))
            continue;
        if (field->octets) {
            for (int i = 0; i < 4; ++i)
                if (!Passes(check, (record.*field->octets)[static_cast<size_t>(i)]))
                    failures.push_back({check.message + i, field->Octet_Element(i).toStdString()});
        } else if (!Passes(check, record.*field->text)) {
            failures.push_back({check.message, field->element});
        }
        // Stops after the first field with failures, but an octet group may have added up to four,
        // hence the trim below.
        if (!all && !failures.empty())
            break;
    }
    if (!all && failures.size() > 1)
        failures.resize(1);
    return failures;
}

} // namespace

bool Check_Device_Name(const QString& text) {
    for (const QChar c : text) {
        const bool allowed =
            (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!allowed)
            return true;
    }
    return false;
}

std::optional<int> First_Failing_Check(const ParGen_Record& record) {
    const std::vector<Failing_Check> first = Run_Checks(record, false);
    if (first.empty())
        return std::nullopt;
    return first.front().message;
}

std::vector<Failing_Check> All_Failing_Checks(const ParGen_Record& record) {
    return Run_Checks(record, true);
}

QString Check_Message(int message, const lang::String_Table& texts) {
    if (message == Diagnostic_Message)
        for (const ParGen_Field& field : ParGen_Fields())
            if (field.check.message == Diagnostic_Message)
                return texts.Text(message) + QString::number(field.check.high);
    return texts.Text(message);
}

QString Check_Control(int message) {
    for (const ParGen_Field& field : ParGen_Fields()) {
        const int first = field.check.message;
        // An octet field owns ids first to first + 3; e.g. first + 2 gives the control name
        // followed by "3".
        if (field.check.kind == Check_Kind::None || message < first)
            continue;
        if (message == first && !field.octets)
            return QLatin1String(field.control);
        if (field.octets && message < first + 4)
            return QLatin1String(field.control) + QString::number(message - first + 1);
    }
    return {};
}

QString Controllo_Dati(const ParGen_Record& record, const lang::String_Table& texts) {
    const std::optional<int> failed = First_Failing_Check(record);
    return failed ? Check_Message(*failed, texts) : QString();
}

QString Check_Communication_Settings(const QString& project_folder) {
    // A default-constructed table supplies the built-in texts.
    const lang::String_Table english;
    ParGen_Record texts;
    QString error;
    const QString path = project::Project_Paths::In_Folder(project_folder).ParGen_File;
    switch (Load_ParGen_Texts(path, ParGen_Record(), texts, error, english)) {
    case project::Load_Status::Missing:
        // A project without the file passes.
        return QString();
    case project::Load_Status::Failed:
        return error;
    case project::Load_Status::Loaded:
        break;
    }
    // Runs before normalising, because Normalise_For_Dialog would replace out-of-range positions
    // with defaults and hide them.
    const QString refused = Check_Choice_Positions(texts, path, english);
    if (!refused.isEmpty())
        return refused;
    return Controllo_Dati(Normalise_For_Dialog(texts), english);
}

} // namespace comm
