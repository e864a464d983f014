#pragma once

#include "checkout/checkout_result.h"
#include "checkout/checkout_run.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>

namespace lang {
class String_Table;
}

namespace checkout {

/// @brief A checkout as a table, one row per object in the order the checkout met them (the
/// device first): the object, its result, its present value and status flags (which the live
/// readings replace as they come), then for every property compared the expected and the
/// served text side by side.
class Checkout_Model : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Col_Object, Col_Result, Col_Value, Col_Flags, Col_First_Property };
    /// True on the cells of a failed check and on the result of an object with one.
    static constexpr int Failed_Role = Qt::UserRole + 1;

    explicit Checkout_Model(const lang::String_Table& texts, QObject* parent = nullptr);

    void Set_Result(const Result& result);
    void Clear();
    const Result& Shown() const { return result_; }
    bool Has_Result() const { return !rows_.isEmpty(); }

    /// Shows a round of live readings; objects not in the table are passed over.
    void Set_Live(const QList<Live_Value>& values);
    /// The objects whose values the live readings refresh: every row but the device.
    QList<Object_Ref> Watched_Objects() const;

    bool Row_Failed(int row) const;
    Object_Ref Row_Object(int row) const;
    /// The column of @p property's expected text (its served text is the next one), or -1.
    int Expected_Column(const QString& property) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// Headers and results follow a change of language.
    void Retranslate();

private:
    struct Compared {
        QString expected;
        QString served;
        bool failed = false;
        bool checked = false;
    };
    struct Row {
        Object_Ref object;
        QList<Compared> properties; // one per entry of properties_
        Reading reading;
        bool read = true; // false: the last live reading of this object failed
        bool failed = false;
    };

    QString Result_Text(const Row& row) const;
    QString Cell_Text(const Row& row, int column) const;

    const lang::String_Table& texts_;
    Result result_;
    QStringList properties_;
    QList<Row> rows_;
    QHash<quint64, int> row_of_;
};

/// Shows every row of a Checkout_Model, or only those with a failed check.
class Failure_Filter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit Failure_Filter(QObject* parent = nullptr);
    void Set_Failures_Only(bool only);
    bool Failures_Only() const { return failures_only_; }

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    bool failures_only_ = false;
};

} // namespace checkout
