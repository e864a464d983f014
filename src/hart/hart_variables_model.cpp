/*
 * A Qt table model holding exactly HART_Variables_Rows rows of HART_Variable_Row, with a read-only
 * mark per cell that follows each row's Type. The base Rows_Model reaches cells through
 * Text_Field, Check_Field, Cell_Data and Set_Text; check columns have no text field. Every path
 * that puts rows in, the constructor, Set_Rows, Put_Rows, Set_Row and a Type change through
 * Cell_Changed, reapplies the read-only rule. Take_Rows and Put_Rows exchange the whole table as
 * one QVariant.
 */
#include "hart/hart_variables_model.h"

#include "lang/string_table.h"

namespace hart {

namespace {

// Header texts by column, then the hints of columns 1..12.
constexpr std::array<int, HART_Variables_Model::Column_Count> Header_Ids{
    1214, 1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1250, 1225};
constexpr std::array<int, HART_Variables_Model::Column_Count - 1> Hint_Ids{
    1226, 1227, 1228, 1229, 1230, 1231, 1232, 1233, 1234, 1235, 1251, 1236};

} // namespace

// Starts with 100 default rows and all marks clear; a default Type is empty, not "Command", so the
// rule then locks Params only.
HART_Variables_Model::HART_Variables_Model(QObject* parent)
    : Rows_Model(Header_Ids, Hint_Ids, parent), rows_(HART_Variables_Rows),
      read_only_(HART_Variables_Rows, std::array<bool, Column_Count>{}) {
    for (int row = 0; row < HART_Variables_Rows; ++row)
        Apply_Read_Only_Rule(row);
}

void HART_Variables_Model::Set_Lang(const lang::String_Table& texts) {
    Set_Header_Texts(texts);
}

// Rows beyond HART_Variables_Rows are ignored and a short list is padded with default rows, all
// inside one reset so views reload once.
void HART_Variables_Model::Set_Rows(const QList<HART_Variable_Row>& rows) {
    beginResetModel();
    for (int row = 0; row < HART_Variables_Rows; ++row) {
        rows_[row] = row < rows.size() ? rows[row] : HART_Variable_Row();
        Apply_Read_Only_Rule(row);
    }
    endResetModel();
}

QList<HART_Variable_Row> HART_Variables_Model::Rows() const {
    return rows_;
}

QVariant HART_Variables_Model::Take_Rows() const {
    return QVariant::fromValue(rows_);
}

// A snapshot that does not hold exactly the model's row count is ignored, leaving the table as it
// was; otherwise one dataChanged covers every cell.
void HART_Variables_Model::Put_Rows(const QVariant& rows) {
    const auto values = rows.value<QList<HART_Variable_Row>>();
    if (values.size() != rows_.size())
        return;
    rows_ = values;
    for (int row = 0; row < HART_Variables_Rows; ++row)
        Apply_Read_Only_Rule(row);
    Q_EMIT dataChanged(index(0, Col_Enable), index(HART_Variables_Rows - 1, Column_Count - 1));
}

// The rule is reapplied even when the row is unchanged; Set_Read_Only signals only marks that
// actually flip.
void HART_Variables_Model::Set_Row(int row, const HART_Variable_Row& value) {
    if (rows_[row] != value) {
        rows_[row] = value;
        Q_EMIT dataChanged(index(row, Col_Enable), index(row, Column_Count - 1));
    }
    Apply_Read_Only_Rule(row);
}

bool HART_Variables_Model::Is_Check_Column(int column) {
    return column == Col_Enable || column == Col_Swap || column == Col_Conv_Int;
}

QStringList HART_Variables_Model::Choices(int column) {
    if (column == Col_Type)
        return Type_SL();
    if (column == Col_Operations)
        return Operations_SL();
    return {};
}

// No signal when the mark already has that value, so reapplying the rule to an unchanged row costs
// no repaint.
void HART_Variables_Model::Set_Read_Only(int row, int column, bool read_only) {
    if (read_only_[row][column] == read_only)
        return;
    read_only_[row][column] = read_only;
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell, {Read_Only_Role});
}

// The Type is compared exactly with "Command". For "Command": Params editable, Swap, Conv Int and
// Operations read-only; for "Var" or an empty Type the reverse.
void HART_Variables_Model::Apply_Read_Only_Rule(int row) {
    const bool command = rows_[row].Var_Cmd_Type == QLatin1String(Command_Type.text);
    Set_Read_Only(row, Col_Params, !command);
    Set_Read_Only(row, Col_Swap, command);
    Set_Read_Only(row, Col_Conv_Int, command);
    Set_Read_Only(row, Col_Operations, command);
}

// Recomputes only the Params mark, leaving the other marks as they stand.
void HART_Variables_Model::Apply_Params_Rule(int row) {
    Set_Read_Only(row, Col_Params, rows_[row].Var_Cmd_Type != QLatin1String(Command_Type.text));
}

bool HART_Variables_Model::Is_Read_Only(int row, int column) const {
    return read_only_[row][column];
}

int HART_Variables_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : HART_Variables_Rows;
}

// The const overload reuses the non-const switch; callers must not write through the returned
// pointer.
const QString* HART_Variables_Model::Text_Field(int row, int column) const {
    return const_cast<HART_Variables_Model*>(this)->Text_Field(row, column);
}

// Returns nullptr for the check columns and any unknown column.
QString* HART_Variables_Model::Text_Field(int row, int column) {
    HART_Variable_Row& r = rows_[row];
    switch (column) {
    case Col_Device_Address:
        return &r.Device_Address;
    case Col_Preamble_Count:
        return &r.Preamble_Count;
    case Col_Type:
        return &r.Var_Cmd_Type;
    case Col_Var_Cmd_Number:
        return &r.Var_Cmd_Number;
    case Col_Params:
        return &r.Cmd_Params;
    case Col_Position:
        return &r.Position;
    case Col_Operations:
        return &r.Var_Operation;
    case Col_TimeOut:
        return &r.TimeOut;
    case Col_Mnemonic:
        return &r.Mnemonic;
    default:
        return nullptr;
    }
}

const bool* HART_Variables_Model::Check_Field(int row, int column) const {
    return const_cast<HART_Variables_Model*>(this)->Check_Field(row, column);
}

bool* HART_Variables_Model::Check_Field(int row, int column) {
    HART_Variable_Row& r = rows_[row];
    switch (column) {
    case Col_Enable:
        return &r.Enable;
    case Col_Swap:
        return &r.Swap;
    case Col_Conv_Int:
        return &r.Conv_Int;
    default:
        return nullptr;
    }
}

// Read-only, dimmed and choices roles are answered for every column before check columns are
// handled; Choices gives an empty list outside Type and Operations.
QVariant HART_Variables_Model::Cell_Data(int row, int column, int role) const {
    if (role == Read_Only_Role)
        return read_only_[row][column];
    if (role == project::Dimmed_Role)
        return column != Col_Enable && !rows_[row].Enable; // the Enable box stays clear to see
    if (role == project::Choices_Role)
        return Choices(column);
    if (Is_Check_Column(column)) {
        if (role == project::Empty_Check_Role) // a new row is enabled, nothing else ticked
            return column == Col_Enable ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return QString(); // the state carries no text
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return *Text_Field(row, column);
    return {};
}

// Fails for check columns, whose state is written through Check_Field instead.
bool HART_Variables_Model::Set_Text(int row, int column, const QString& text) {
    QString* field = Text_Field(row, column);
    if (!field)
        return false;
    *field = text;
    return true;
}

// Called after a cell was set: an Enable change redraws the whole row's dimming.
void HART_Variables_Model::Cell_Changed(int row, int column) {
    if (column == Col_Enable) // the whole row is drawn dimmed or not
        Q_EMIT dataChanged(index(row, 0), index(row, Column_Count - 1), {project::Dimmed_Role});
    // Rows move by their texts (insert, delete, paste): the marks go with the Type.
    if (column == Col_Type)
        Apply_Read_Only_Rule(row);
}

} // namespace hart
