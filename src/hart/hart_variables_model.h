#pragma once

#include "hart/hart_variables.h"
#include "project/grid_roles.h"
#include "sheet/rows_model.h"

#include <array>

namespace lang {
class String_Table;
}

namespace hart {

/// @brief The grid of the HART variables dialog: 100 table rows, column 0 the row number,
/// columns 1..12 the fields. Enable, Swap and Conv Int are check boxes whose state is kept
/// apart from the text. The read-only marks of a row always follow that row's own Type:
/// whatever writes a Type (an edit, a row operation, a paste, a scan import) applies the rule.
class HART_Variables_Model final : public sheet::Rows_Model {
    Q_OBJECT
public:
    enum Column {
        Col_Number,
        Col_Enable,
        Col_Device_Address,
        Col_Preamble_Count,
        Col_Type,
        Col_Var_Cmd_Number,
        Col_Params,
        Col_Position,
        Col_Swap,
        Col_Conv_Int,
        Col_Operations,
        Col_TimeOut,
        Col_Mnemonic,
        Column_Count
    };

    static constexpr int Read_Only_Role = project::Read_Only_Role;

    explicit HART_Variables_Model(QObject* parent = nullptr);

    /// Header texts and column hints from the string table.
    void Set_Lang(const lang::String_Table& texts);

    /// Empties every row (Enable checked, Swap and Conv Int unchecked), fills the first rows
    /// from @p rows and applies the read-only rule to every row.
    void Set_Rows(const QList<HART_Variable_Row>& rows);
    QList<HART_Variable_Row> Rows() const;
    /// Replaces the texts and states of one row and applies the read-only rule to it.
    void Set_Row(int row, const HART_Variable_Row& value);
    const HART_Variable_Row& Row(int row) const { return rows_[row]; }

    QVariant Take_Rows() const override;
    void Put_Rows(const QVariant& rows) override;

    /// Command row: Params editable, Swap, Conv Int and Operations read-only; any other row
    /// the other way round.
    void Apply_Read_Only_Rule(int row);
    /// Params editable exactly when the Type is "Command" (as it stands).
    void Apply_Params_Rule(int row);
    bool Is_Read_Only(int row, int column) const;

    static bool Is_Check_Column(int column);
    /// The fixed drop-down texts of a choice column (Type, Operations); empty for others.
    static QStringList Choices(int column);

    int rowCount(const QModelIndex& parent = {}) const override;

private:
    bool Is_Check(int column) const override { return Is_Check_Column(column); }
    bool Checked(int row, int column) const override { return *Check_Field(row, column); }
    void Set_Checked(int row, int column, bool checked) override {
        *Check_Field(row, column) = checked;
    }
    QVariant Cell_Data(int row, int column, int role) const override;
    bool Set_Text(int row, int column, const QString& text) override;
    bool Is_Editable(int row, int column) const override { return !read_only_[row][column]; }
    void Cell_Changed(int row, int column) override;

    QString* Text_Field(int row, int column);
    const QString* Text_Field(int row, int column) const;
    bool* Check_Field(int row, int column);
    const bool* Check_Field(int row, int column) const;
    void Set_Read_Only(int row, int column, bool read_only);

    QList<HART_Variable_Row> rows_;
    QList<std::array<bool, Column_Count>> read_only_;
};

} // namespace hart
