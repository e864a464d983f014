#pragma once

#include "data_area/problems.h"

#include <QAbstractTableModel>

namespace lang {
class String_Table;
}

namespace data_area {

/// @brief The problems of a project as a table: severity, code, file, table, row, column and
/// message, in the order Find_Problems gives them (errors first).
class Problems_Model : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Col_Severity, Col_Code, Col_File, Col_Table, Col_Row, Col_Column, Col_Message };
    static constexpr int Column_Count = Col_Message + 1;
    /// The problem's severity (Severity as int), for painting.
    static constexpr int Severity_Role = Qt::UserRole + 1;

    explicit Problems_Model(const lang::String_Table& texts, QObject* parent = nullptr);

    void Set_Problems(const QList<Problem>& problems);
    const QList<Problem>& Problems() const { return problems_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// Headers, severities, table and column names follow a change of language.
    void Retranslate();

    /// The table's name as its dialog shows it (empty for the communication record).
    QString Table_Title(Project_Table table) const;
    /// The problem's column as its dialog names it: the grid's header, the setting's caption.
    QString Column_Title(const Problem& problem) const;

private:
    const lang::String_Table& texts_;
    QList<Problem> problems_;
    QStringList hart_headers_;
    QStringList read_headers_;
    QStringList write_headers_;
};

} // namespace data_area
