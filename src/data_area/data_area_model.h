#pragma once

#include "data_area/area_project.h"
#include "data_area/problems.h"

#include <QAbstractTableModel>

namespace lang {
class String_Table;
}

namespace data_area {

/// @brief The data area as a grid of bytes, Bytes_Per_Row a row: each cell tells how its byte
/// is used (Use_Role), whether a BACnet object reads it (Read_Role) and who uses it (tooltip).
class Data_Area_Model : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int Bytes_Per_Row = 32;

    /// The use of a byte, the strongest first: conflicts over writes over reads.
    enum Use { Unused, HART_Written, BACnet_Read, BACnet_Written, Conflict };
    enum Roles { Use_Role = Qt::UserRole + 1, Read_Role };

    explicit Data_Area_Model(const lang::String_Table& texts, QObject* parent = nullptr);

    /// Shows @p map (rebuilt from the project's files by the caller).
    void Set_Map(const Data_Area_Map& map);
    const Data_Area_Map& Map() const { return map_; }

    /// The byte a cell shows, or -1 outside the area.
    int Byte_At(const QModelIndex& index) const;
    Use Use_Of(int byte) const;
    /// Who uses @p byte, one line each.
    QString Users_Text(int byte) const;
    /// The row a click on @p byte opens: its first HART row, else its first write object,
    /// else its first read object. Row 0 when nobody uses the byte.
    Problem Target(int byte) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const lang::String_Table& texts_;
    Data_Area_Map map_;
};

} // namespace data_area
