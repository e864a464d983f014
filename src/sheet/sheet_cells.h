#pragma once

class QModelIndex;
class QTableView;

namespace sheet {

/// Column 0 of a grid holds the row numbers; the data begins after it.
inline constexpr int First_Data_Column = 1;

/// True for a check-box cell.
bool Is_Check_Cell(const QModelIndex& cell);
/// Cells typing cannot change: marked read-only, or neither editable nor a check box.
bool Is_Read_Only(const QModelIndex& cell);
/// A drop-down still open in the current cell of @p grid takes its choice first, as a step of
/// its own, and closes: it must not write over what follows.
void Close_Editor(QTableView& grid);
/// Makes the cell at @p row and @p column of @p grid current and visible, turning the tab
/// pages around the grid to it.
void Go_To_Cell(QTableView& grid, int row, int column);

} // namespace sheet
