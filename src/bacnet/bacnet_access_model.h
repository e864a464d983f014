#pragma once

#include "bacnet/bacnet_access.h"
#include "sheet/rows_model.h"

#include <array>

namespace lang {
class String_Table;
}

namespace bacnet {

/// @brief One grid of the BACnet access dialog: column 0 the row number, columns 1..8 the
/// fields of a row. Every cell holds only text; Swap and Swap Word show as check boxes whose
/// text is "Y", "N" or empty (unchecked): the text is what the file keeps.
class BACnet_Access_Model final : public sheet::Rows_Model {
    Q_OBJECT
public:
    enum Column {
        Col_Number,
        Col_Data_Type,
        Col_Eng_Unit,
        Col_Position,
        Col_Start_Bit,
        Col_Length,
        Col_Swap,
        Col_Swap_Word,
        Col_Mnemonic,
        Column_Count
    };

    explicit BACnet_Access_Model(Access_Table table, QObject* parent = nullptr);

    Access_Table Table() const { return table_; }

    /// Header texts from the string table.
    void Set_Lang(const lang::String_Table& texts);

    /// @p row_count empty rows, the first ones filled from @p rows.
    void Set_Rows(const QList<BACnet_Access_Row>& rows, int row_count);
    const QList<BACnet_Access_Row>& Rows() const { return rows_; }

    QVariant Take_Rows() const override;
    void Put_Rows(const QVariant& rows) override;

    /// Applies the Length preset of a Data Type choice made in @p row.
    void Apply_Length_Preset(int row);

    static bool Is_Check_Column(int column);

    int rowCount(const QModelIndex& parent = {}) const override;

private:
    bool Is_Check(int column) const override { return Is_Check_Column(column); }
    bool Checked(int row, int column) const override {
        return *Field(row, column) == QLatin1String("Y");
    }
    void Set_Checked(int row, int column, bool checked) override {
        *Field(row, column) = checked ? QStringLiteral("Y") : QStringLiteral("N");
    }
    QVariant Cell_Data(int row, int column, int role) const override;
    bool Set_Text(int row, int column, const QString& text) override {
        *Field(row, column) = text;
        return true;
    }
    // A check box takes its text from a paste or a row operation, never from typing.
    bool Is_Editable(int, int column) const override { return !Is_Check_Column(column); }

    QString* Field(int row, int column);
    const QString* Field(int row, int column) const;

    Access_Table table_;
    QList<BACnet_Access_Row> rows_;
};

} // namespace bacnet
