/*
 * Tests sheet::Sheet_History on a small in-memory table. Text_Rows is both a Qt table model and a
 * project::Row_Snapshots, so the history can take the whole table as one QVariant and put it back.
 * Each test loads the model, shows it in a QTableView and attaches the history to that grid. It
 * then edits cells, undoes, redoes or reloads, with Commit closing a step after each. The checks
 * pin down that Changed compares the content with what was loaded rather than counting steps, and
 * that an edit not yet committed already counts.
 */
#include "lang/string_table.h"
#include "project/row_snapshots.h"
#include "sheet/sheet_history.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QTest>

namespace {

// One column of row numbers, one of text: rows taken and put back as a QStringList.
class Text_Rows final : public QAbstractTableModel, public project::Row_Snapshots {
public:
    // A flat table: only the invisible root has rows, one per stored text; child indexes report
    // none.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(texts_.size());
    }
    // Column 0 holds row numbers and column 1 the text.
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // Column 0 is computed as row + 1 and never stored; column 1 reads the stored text.
        return index.column() == 0 ? QVariant(index.row() + 1) : QVariant(texts_[index.row()]);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // Only the text column accepts edits. Writes to the number column or with another role
        // return false and change nothing.
        if (role != Qt::EditRole || index.column() != 1)
            return false;
        // Indexes come from this model, so the row lies within texts_.
        texts_[index.row()] = value.toString();
        // dataChanged carrying the role is how views and other listeners of the model learn of
        // this edit.
        Q_EMIT dataChanged(index, index, {role});
        return true;
    }
    // The text list alone is the snapshot; row numbers need none, as they follow from position.
    QVariant Take_Rows() const override { return texts_; }
    void Put_Rows(const QVariant& rows) override {
        // Signals a change over every cell rather than a model reset, so a restore reaches
        // listeners the same way an edit does.
        texts_ = rows.toStringList();
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 1));
    }
    void Load(const QStringList& texts) {
        // Unlike Put_Rows, Load resets the model, which is how the "load" step reads the table
        // afresh.
        beginResetModel();
        texts_ = texts;
        endResetModel();
    }

private:
    QStringList texts_;
};

} // namespace

class Test_Sheet_History : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Steps of a user, each closed before the next: "=T" types T over the first cell (loaded
    // as "a"), "undo", "redo", "load" reads the table again.
    void Changed_Means_Different_From_Loaded_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing done") << QStringList{} << false;
        // setData runs here, yet the cell ends with the text it was loaded with, so nothing counts
        // as changed.
        QTest::newRow("the same text typed over") << QStringList{"=a"} << false;
        QTest::newRow("a change") << QStringList{"=b"} << true;
        // Judged by content: the cell is back to "a" after two steps, so nothing counts as
        // changed.
        QTest::newRow("changed back by hand") << QStringList{"=b", "=a"} << false;
        // Undoing the "=a" step shows "b" again, so the table differs from what was loaded.
        QTest::newRow("changed back, one undone") << QStringList{"=b", "=a", "undo"} << true;
        QTest::newRow("changed back, both undone")
            << QStringList{"=b", "=a", "undo", "undo"} << false;
        QTest::newRow("undone") << QStringList{"=b", "undo"} << false;
        QTest::newRow("undone and redone") << QStringList{"=b", "undo", "redo"} << true;
        QTest::newRow("two changes, one undone") << QStringList{"=b", "=c", "undo"} << true;
        QTest::newRow("undone, then another change") << QStringList{"=b", "undo", "=c"} << true;
        // Reading the table again makes its current content the reference, so the earlier edit no
        // longer counts.
        QTest::newRow("loaded again") << QStringList{"=b", "load"} << false;
    }
    void Changed_Means_Different_From_Loaded() {
        QFETCH(QStringList, steps);
        QFETCH(bool, changed);
        lang::String_Table texts;
        Text_Rows rows;
        // The second row, "x", is never edited; every step writes only to row 0, column 1.
        rows.Load({"a", "x"});
        QTableView grid;
        grid.setModel(&rows);
        sheet::Sheet_History history(texts, nullptr);
        // The history is attached after Load, so the grid it gets already holds the loaded rows.
        history.Attach(&grid);
        for (const QString& step : steps) {
            if (step.startsWith(u'='))
                rows.setData(rows.index(0, 1), step.mid(1), Qt::EditRole);
            else if (step == u"undo")
                QVERIFY(history.Undo());
            else if (step == u"redo")
                QVERIFY(history.Redo());
            else
                rows.Load({"a", "x"});
            // Commit follows every kind of step, including undo, redo and load, not only edits.
            history.Commit();
        }
        QCOMPARE(history.Changed(), changed);
    }

    // The edit still open when the user leaves counts, before its step is closed.
    void An_Edit_Not_Yet_A_Step_Is_A_Change() {
        lang::String_Table texts;
        Text_Rows rows;
        rows.Load({"a"});
        QTableView grid;
        grid.setModel(&rows);
        sheet::Sheet_History history(texts, nullptr);
        history.Attach(&grid);
        // No Commit follows, so the edit is still open when Changed and Undo are called.
        rows.setData(rows.index(0, 1), QStringLiteral("b"), Qt::EditRole);
        QVERIFY(history.Changed());
        // Undo takes back the open edit itself: the cell returns to "a" and the table no longer
        // counts as changed.
        QVERIFY(history.Undo());
        QCOMPARE(rows.index(0, 1).data().toString(), "a");
        QVERIFY(!history.Changed());
    }
};

// QTEST_MAIN, not the GUI-less form, because a QTableView widget is created.
QTEST_MAIN(Test_Sheet_History)
#include "test_sheet_history.moc"
