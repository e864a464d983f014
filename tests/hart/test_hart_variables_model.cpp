// The HART grid's model without a window: what the grid shows, edits and refuses.

#include "hart/hart_variables_model.h"
#include "lang/string_table.h"
#include "project/grid_roles.h"

#include <QSignalSpy>
#include <QTest>

using Model = hart::HART_Variables_Model;

class Test_HART_Variables_Model : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks the fixed grid shape: 100 rows and 13 columns, whatever rows were loaded.
    void shape_and_row_numbers() {
        Model model;
        QCOMPARE(model.rowCount(), 100);
        QCOMPARE(model.columnCount(), 13);
        // The number column shows the row index plus one, so row 0 reads "1" and row 99 reads
        // "100". It is display only and carries no editable flag.
        QCOMPARE(model.index(0, Model::Col_Number).data().toString(), QStringLiteral("1"));
        QCOMPARE(model.index(99, Model::Col_Number).data().toString(), QStringLiteral("100"));
        QVERIFY(!model.flags(model.index(0, Model::Col_Number)).testFlag(Qt::ItemIsEditable));
        // Header texts come from the language table, so a header can only be checked after
        // Set_Lang; a default String_Table is enough for a non-empty Mnemonic header.
        model.Set_Lang(lang::String_Table());
        QVERIFY(!model.headerData(Model::Col_Mnemonic, Qt::Horizontal, Qt::DisplayRole)
                     .toString()
                     .isEmpty());
    }

    // Shows that a row set through Set_Rows comes back unchanged, and how its booleans appear as
    // check states.
    void rows_round_trip_and_empty_rows() {
        Model model;
        hart::HART_Variable_Row row;
        row.Enable = false;
        row.Device_Address = QStringLiteral("0x1A");
        row.Var_Cmd_Type = QStringLiteral("Var Burst");
        row.Swap = true;
        row.Mnemonic = QStringLiteral("TT 101");
        // Only one row is given, so row 0 takes it and the remaining 99 rows keep
        // default-constructed values.
        model.Set_Rows({row});
        QCOMPARE(model.Rows().first(), row);
        // Rows the file did not fill are empty grid rows: enabled, boxes unchecked.
        QCOMPARE(model.Rows().at(1), hart::HART_Variable_Row());
        // Enable false reads back as Unchecked and Swap true as Checked: boolean columns report
        // their value through CheckStateRole.
        QCOMPARE(model.index(0, Model::Col_Enable).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        QCOMPARE(model.index(0, Model::Col_Swap).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        // A checkbox column gives an empty string for EditRole, so its value is visible only as a
        // check state.
        QCOMPARE(model.index(0, Model::Col_Swap).data(Qt::EditRole).toString(), QString());
    }

    // An edit through EditRole writes the backing row field and emits exactly one dataChanged,
    // whose top-left and bottom-right are both the edited cell.
    void edits_reach_the_rows_and_signal_one_cell() {
        Model model;
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QModelIndex mnemonic = model.index(4, Model::Col_Mnemonic);
        QVERIFY(model.setData(mnemonic, QStringLiteral("PT 7"), Qt::EditRole));
        QCOMPARE(model.Row(4).Mnemonic, QStringLiteral("PT 7"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), mnemonic);
        QCOMPARE(changed.first().at(1).toModelIndex(), mnemonic);
        // A check-state write of Qt::Checked turns on the matching bool field of the row.
        QVERIFY(
            model.setData(model.index(4, Model::Col_Conv_Int), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.Row(4).Conv_Int);
        // Roles other than the edit and check-state roles are refused, so setData returns false
        // and nothing changes.
        QVERIFY(!model.setData(mnemonic, 1, Qt::DecorationRole));
    }

    // Clearing Enable dims every cell of that row except the Enable box itself, so the row can
    // still be switched back on.
    void switched_off_rows_are_dimmed_but_their_enable_box() {
        Model model;
        const auto dimmed = [&](int column) {
            return model.index(3, column).data(project::Dimmed_Role).toBool();
        };
        QVERIFY(!dimmed(Model::Col_Mnemonic));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(
            model.setData(model.index(3, Model::Col_Enable), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(dimmed(Model::Col_Mnemonic) && dimmed(Model::Col_Swap));
        QVERIFY(!dimmed(Model::Col_Enable));
        // Dimming is per row: the row above the switched-off one stays undimmed.
        QVERIFY(!model.index(2, Model::Col_Mnemonic).data(project::Dimmed_Role).toBool());
        // The whole row is redrawn.
        QCOMPARE(changed.last().at(0).toModelIndex(), model.index(3, 0));
        QCOMPARE(changed.last().at(1).toModelIndex(), model.index(3, Model::Col_Mnemonic));
    }

    // The read-only rule depends on Var_Cmd_Type. With the default empty type, Params is read-only
    // and Operations is editable. With "Command" this flips: Params opens, while Swap, Conv_Int
    // and Operations close.
    void read_only_rule_follows_the_type() {
        Model model;
        const auto read_only = [&model](int column) {
            return model.index(0, column).data(project::Read_Only_Role).toBool();
        };
        QVERIFY(read_only(Model::Col_Params));
        QVERIFY(!read_only(Model::Col_Operations));
        // Whatever writes the Type (an edit, a row operation) applies the rule.
        model.setData(model.index(0, Model::Col_Type), QStringLiteral("Command"), Qt::EditRole);
        QVERIFY(!read_only(Model::Col_Params));
        for (int column : {Model::Col_Swap, Model::Col_Conv_Int, Model::Col_Operations}) {
            QVERIFY(read_only(column));
            QVERIFY(!model.flags(model.index(0, column)).testFlag(Qt::ItemIsEditable));
        }
        // Swap stays user-checkable while read-only, because the checkable flag is kept apart from
        // ItemIsEditable.
        QVERIFY(model.flags(model.index(0, Model::Col_Swap)).testFlag(Qt::ItemIsUserCheckable));

        // So does replacing a whole row (the scan import), also with an emptied row.
        hart::HART_Variable_Row command;
        command.Var_Cmd_Type = QStringLiteral("Command");
        // Set_Row applies the same type rule as an edit does, here to row 1.
        model.Set_Row(1, command);
        QVERIFY(!model.Is_Read_Only(1, Model::Col_Params));
        QVERIFY(model.Is_Read_Only(1, Model::Col_Operations));
        // Putting a default row back into row 0 restores the default rule: Params read-only again,
        // Swap editable again.
        model.Set_Row(0, hart::HART_Variable_Row());
        QVERIFY(read_only(Model::Col_Params));
        QVERIFY(!read_only(Model::Col_Swap));
    }

    // The Type column lists its three choices in this order and Operations offers seven. A
    // free-text column such as Mnemonic gives an empty list.
    void choice_columns_offer_their_fixed_lists() {
        Model model;
        QCOMPARE(model.index(0, Model::Col_Type).data(project::Choices_Role).toStringList(),
                 (QStringList{"Var", "Var Burst", "Command"}));
        QCOMPARE(
            model.index(0, Model::Col_Operations).data(project::Choices_Role).toStringList().size(),
            7);
        QVERIFY(model.index(0, Model::Col_Mnemonic)
                    .data(project::Choices_Role)
                    .toStringList()
                    .isEmpty());
    }
};

// GUI-less main: the model is tested without creating any widget.
QTEST_GUILESS_MAIN(Test_HART_Variables_Model)
#include "test_hart_variables_model.moc"
