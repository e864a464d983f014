// The table of the Check Device window: one row per object with expected and served side by
// side, failed cells marked, the filter for failures and the live readings.

#include "checkout/checkout_model.h"
#include "support/built_in_texts.h"
#include "support/sample_checkout.h"

#include <QSignalSpy>
#include <QTest>

using checkout::Checkout_Model;

namespace {

QString Cell(const QAbstractItemModel& model, int row, int column) {
    return model.index(row, column).data().toString();
}

bool Failed(const QAbstractItemModel& model, int row, int column) {
    return model.index(row, column).data(Checkout_Model::Failed_Role).toBool();
}

} // namespace

class Test_Checkout_Model : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row per object, in the order the checkout met them; each compared property as two
    // columns, expected then served; the reading of the checkout in the value columns.
    void objects_side_by_side() {
        Checkout_Model model(Built_In_Texts());
        model.Set_Result(Sample_Checkout());
        QCOMPARE(model.rowCount(), 5);
        const QStringList objects{"device 77", "analog-input 1", "analog-input 2",
                                  "analog-output 1", "analog-output 2"};
        for (int row = 0; row < objects.size(); ++row)
            QCOMPARE(Cell(model, row, Checkout_Model::Col_Object), objects[row]);
        // The usual properties first, in a fixed order; others after them.
        const int identifier = model.Expected_Column("object-identifier");
        const int name = model.Expected_Column("object-name");
        const int units = model.Expected_Column("units");
        const int write = model.Expected_Column("write-test");
        QCOMPARE(name, int(Checkout_Model::Col_First_Property));
        QVERIFY(name < units && units < identifier && identifier < write);
        QCOMPARE(model.Expected_Column("description"), -1);
        QCOMPARE(model.headerData(units, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("units expected"));
        QCOMPARE(model.headerData(units + 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("units served"));
        QCOMPARE(Cell(model, 1, units), QStringLiteral("62"));
        QCOMPARE(Cell(model, 1, units + 1), QStringLiteral("64"));
        QCOMPARE(Cell(model, 2, name + 1), QStringLiteral("PT-201 <PV>"));
        QCOMPARE(Cell(model, 0, name), QStringLiteral("Demo Plant"));
        QCOMPARE(Cell(model, 4, write + 1), QStringLiteral("7"));
        QCOMPARE(Cell(model, 1, Checkout_Model::Col_Value), QStringLiteral("21.5"));
        QCOMPARE(Cell(model, 2, Checkout_Model::Col_Flags),
                 QStringLiteral("fault, out-of-service"));
        QCOMPARE(model.columnCount(), write + 2);
    }

    // The cells of a failed check, and the object's result, are marked; nothing else is.
    void failed_cells_are_marked() {
        Checkout_Model model(Built_In_Texts());
        model.Set_Result(Sample_Checkout());
        const int units = model.Expected_Column("units");
        const int identifier = model.Expected_Column("object-identifier");
        QList<std::pair<int, int>> marked;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                if (Failed(model, row, column))
                    marked.append({row, column});
        const QList<std::pair<int, int>> expected{
            {1, Checkout_Model::Col_Result}, {1, units},      {1, units + 1},
            {3, Checkout_Model::Col_Result}, {3, identifier}, {3, identifier + 1}};
        QCOMPARE(marked, expected);
        QCOMPARE(Cell(model, 1, Checkout_Model::Col_Result), QStringLiteral("Fail"));
        QCOMPARE(Cell(model, 2, Checkout_Model::Col_Result), QStringLiteral("Pass"));
    }

    void failure_filter_shows_failed_objects_only() {
        Checkout_Model model(Built_In_Texts());
        checkout::Failure_Filter filter;
        filter.setSourceModel(&model);
        model.Set_Result(Sample_Checkout());
        QCOMPARE(filter.rowCount(), 5);
        filter.Set_Failures_Only(true);
        QCOMPARE(filter.rowCount(), 2);
        QCOMPARE(Cell(filter, 0, Checkout_Model::Col_Object), QStringLiteral("analog-input 1"));
        QCOMPARE(Cell(filter, 1, Checkout_Model::Col_Object), QStringLiteral("analog-output 1"));
        // A new checkout is filtered as it comes.
        checkout::Result passed = Sample_Checkout();
        passed.checks.removeAt(9);
        passed.checks[3].status = checkout::Status::Pass;
        model.Set_Result(passed);
        QCOMPARE(filter.rowCount(), 0);
        filter.Set_Failures_Only(false);
        QCOMPARE(filter.rowCount(), 4);
    }

    // A round of live readings replaces the value and flags of each object it names, in one
    // signal for the two columns; a failed read says so; the device is never watched.
    void live_values_replace_the_readings() {
        Checkout_Model model(Built_In_Texts());
        model.Set_Result(Sample_Checkout());
        const QList<checkout::Object_Ref> watched = model.Watched_Objects();
        QCOMPARE(watched.size(), 4);
        QVERIFY(!watched.contains(checkout::Object_Ref{8, 77}));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.Set_Live({{{0, 2}, "3.5", {}, true},
                        {{0, 1}, "22", {"in-alarm"}, true},
                        {{1, 2}, "", {}, false},
                        {{5, 9}, "1", {}, true}}); // not in the table: passed over
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().column(), Checkout_Model::Col_Value);
        QCOMPARE(changed[0][1].toModelIndex().column(), Checkout_Model::Col_Flags);
        QCOMPARE(Cell(model, 1, Checkout_Model::Col_Value), QStringLiteral("22"));
        QCOMPARE(Cell(model, 1, Checkout_Model::Col_Flags), QStringLiteral("in-alarm"));
        QCOMPARE(Cell(model, 2, Checkout_Model::Col_Value), QStringLiteral("3.5"));
        QCOMPARE(Cell(model, 2, Checkout_Model::Col_Flags), QString());
        QCOMPARE(Cell(model, 4, Checkout_Model::Col_Value), QStringLiteral("(no answer)"));
        QCOMPARE(model.rowCount(), 5);
        // The record of the checkout keeps what it read.
        QCOMPARE(model.Shown(), Sample_Checkout());
    }
};

QTEST_GUILESS_MAIN(Test_Checkout_Model)
#include "test_checkout_model.moc"
