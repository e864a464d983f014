/*
 * Presents a checkout Result as a flat table and filters it to the failed rows. Set_Result
 * rebuilds everything: the ordered property columns, and one Row per object indexed in row_of_ by
 * a type-and-instance key, each holding one Compared cell per property. Set_Live later updates
 * only the value and flag columns, finding rows through the same key. Columns after Col_Flags come
 * in pairs, expected text then served text, so column c maps to property (c - Col_First_Property)
 * / 2. Failure_Filter asks the model for Row_Failed and refilters only when told to.
 */
#include "checkout/checkout_model.h"

#include "bacnet_ip/bacnet_device.h"
#include "checkout/checkout_labels.h"
#include "lang/string_table.h"

#include <algorithm>

namespace checkout {

namespace {

constexpr int Str_Object = 2412;
constexpr int Str_Result = 2413;
constexpr int Str_Expected = 2414;
constexpr int Str_Served = 2415;
constexpr int Str_Present_Value = 2416;
constexpr int Str_Status_Flags = 2417;
constexpr int Str_No_Answer = 2431;
constexpr int Str_Pass = 2436;
constexpr int Str_Fail = 2437;

// The properties that tell objects apart come first, in this order; the identifier, which the
// object column already shows, after them; any other the checkout names follows in the order
// it met them.
const QStringList& Leading_Properties() {
    static const QStringList names{QStringLiteral("object-name"), QStringLiteral("description"),
                                   QStringLiteral("units"), QStringLiteral("object-identifier")};
    return names;
}

// The type goes in the high 32 bits and the instance in the low 32, so two objects never share a
// key: type 0, instance 3 gives 3, and type 1, instance 3 gives 0x100000003.
quint64 Key(const Object_Ref& object) {
    return (quint64(object.object_type) << 32) | object.instance;
}

QStringList Compared_Properties(const QList<Check>& checks) {
    QStringList found;
    for (const Check& check : checks)
        if (check.status != Status::Value && !found.contains(check.property))
            found << check.property;
    QStringList ordered;
    for (const QString& name : Leading_Properties())
        if (found.contains(name))
            ordered << name;
    for (const QString& name : found)
        if (!ordered.contains(name))
            ordered << name;
    return ordered;
}

} // namespace

Checkout_Model::Checkout_Model(const lang::String_Table& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

void Checkout_Model::Set_Result(const Result& result) {
    beginResetModel();
    result_ = result;
    properties_ = Compared_Properties(result.checks);
    rows_.clear();
    row_of_.clear();
    for (const Check& check : result.checks) {
        const Object_Ref object = Object_Of(check);
        // A row is added the first time an object appears. Rows therefore keep the order of the
        // checks, and later checks of the same object land in the same row.
        auto found = row_of_.constFind(Key(object));
        if (found == row_of_.cend()) {
            Row row;
            row.object = object;
            row.properties.resize(properties_.size());
            found = row_of_.insert(Key(object), int(rows_.size()));
            rows_.append(row);
        }
        Row& row = rows_[*found];
        if (check.status == Status::Value) {
            row.reading = Split_Value_Text(check.served);
            continue;
        }
        // indexOf always finds the property here, because properties_ was built from these same
        // non-Value checks.
        Compared& cell = row.properties[properties_.indexOf(check.property)];
        cell.expected = check.expected;
        cell.served = check.served;
        cell.checked = true;
        // A failure stays set: a later passing check of the same property or object never clears
        // it.
        cell.failed = cell.failed || check.status == Status::Fail;
        row.failed = row.failed || cell.failed;
    }
    endResetModel();
}

void Checkout_Model::Clear() {
    Set_Result({});
}

void Checkout_Model::Set_Live(const QList<Live_Value>& values) {
    // With no rows, the dataChanged range below would end at row -1.
    if (rows_.isEmpty())
        return;
    for (const Live_Value& value : values) {
        const auto found = row_of_.constFind(Key(value.object));
        if (found == row_of_.cend())
            continue;
        Row& row = rows_[*found];
        row.read = value.read;
        // A failed read keeps the last good reading in the row, but Cell_Text shows the no-answer
        // text while read is false.
        if (value.read)
            row.reading = {value.present_value, value.set_flags};
    }
    // One signal for the two columns: the view repaints only the rows it shows.
    Q_EMIT dataChanged(index(0, Col_Value), index(int(rows_.size()) - 1, Col_Flags),
                       {Qt::DisplayRole});
}

QList<Object_Ref> Checkout_Model::Watched_Objects() const {
    QList<Object_Ref> objects;
    objects.reserve(rows_.size());
    for (const Row& row : rows_)
        if (row.object.object_type != bacnet_ip::object_type::Device)
            objects << row.object;
    return objects;
}

bool Checkout_Model::Row_Failed(int row) const {
    return row >= 0 && row < rows_.size() && rows_[row].failed;
}

Object_Ref Checkout_Model::Row_Object(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].object : Object_Ref{};
}

int Checkout_Model::Expected_Column(const QString& property) const {
    const qsizetype at = properties_.indexOf(property);
    // Property k's expected text sits at column Col_First_Property + 2k. With four fixed columns,
    // the second property (k = 1) is column 6 and its served text is column 7.
    return at < 0 ? -1 : Col_First_Property + 2 * int(at);
}

int Checkout_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int Checkout_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Col_First_Property + 2 * int(properties_.size());
}

QString Checkout_Model::Result_Text(const Row& row) const {
    const bool checked = std::any_of(row.properties.begin(), row.properties.end(),
                                     [](const Compared& cell) { return cell.checked; });
    // A row with no compared property, such as one holding only a reading, shows an empty result
    // rather than a pass.
    if (!checked)
        return {};
    return texts_.Text(row.failed ? Str_Fail : Str_Pass);
}

QString Checkout_Model::Cell_Text(const Row& row, int column) const {
    if (column == Col_Object)
        return Object_Label(row.object);
    if (column == Col_Result)
        return Result_Text(row);
    if (column == Col_Value)
        return row.read ? row.reading.present_value : texts_.Text(Str_No_Answer);
    if (column == Col_Flags)
        return row.read ? row.reading.set_flags.join(QStringLiteral(", ")) : QString();
    // The offset past the fixed columns, halved, picks the property; even offsets give the
    // expected text and odd ones the served text. Column 5 is the first property's served text.
    const Compared& cell = row.properties[(column - Col_First_Property) / 2];
    return (column - Col_First_Property) % 2 == 0 ? cell.expected : cell.served;
}

QVariant Checkout_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Row& row = rows_[index.row()];
    const int column = index.column();
    if (role == Qt::DisplayRole)
        return Cell_Text(row, column);
    if (role != Failed_Role)
        return {};
    if (column == Col_Result)
        return row.failed;
    // Both the expected and the served cell of a failed property report Failed_Role. The value and
    // flag columns never do.
    if (column >= Col_First_Property && column < columnCount())
        return row.properties[(column - Col_First_Property) / 2].failed;
    return false;
}

QVariant Checkout_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == Col_Object)
        return texts_.Text(Str_Object);
    if (section == Col_Result)
        return texts_.Text(Str_Result);
    if (section == Col_Value)
        return texts_.Text(Str_Present_Value);
    if (section == Col_Flags)
        return texts_.Text(Str_Status_Flags);
    if (section < Col_First_Property || section >= columnCount())
        return {};
    const int offset = section - Col_First_Property;
    return texts_.Text(offset % 2 == 0 ? Str_Expected : Str_Served).arg(properties_[offset / 2]);
}

void Checkout_Model::Retranslate() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount() - 1));
}

Failure_Filter::Failure_Filter(QObject* parent) : QSortFilterProxyModel(parent) {
    // The live readings change no result: the rows shown are chosen again only when asked.
    setDynamicSortFilter(false);
}

void Failure_Filter::Set_Failures_Only(bool only) {
    failures_only_ = only;
    invalidateFilter();
}

bool Failure_Filter::filterAcceptsRow(int source_row, const QModelIndex&) const {
    if (!failures_only_)
        return true;
    const auto* model = qobject_cast<const Checkout_Model*>(sourceModel());
    // Rows from any other kind of source model are hidden while only failures are shown.
    return model && model->Row_Failed(source_row);
}

} // namespace checkout
