#pragma once

#include <QVariant>

namespace project {

/// @brief A table model whose rows can be taken and put back whole, as one value: undo keeps
/// such values. The value compares equal exactly when the rows are the same.
class Row_Snapshots {
public:
    virtual ~Row_Snapshots() = default;
    /// All rows of the table as they stand now.
    virtual QVariant Take_Rows() const = 0;
    /// Puts back rows taken from this model, without a model reset: the grid keeps its current
    /// cell and scroll position. Every rule that follows a row's contents is applied again.
    /// A value of another table shape is ignored.
    virtual void Put_Rows(const QVariant& rows) = 0;
};

} // namespace project
