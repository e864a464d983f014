/*
 * Tests sheet::Table_View with its helpers Jump_Field, Auto_Size_Col and Fit_Columns_To_Titles,
 * and sheet::Grid_Delegate. Each test drives a shown widget with simulated keys, clicks and help
 * events. init builds a fresh Session_State, a Grid_Test_Model and a view that reads its table
 * preferences through a lambda over state_, so a test changes behaviour by setting a state_ field
 * before acting. Several tests swap in a local model and set model_ back before that model goes
 * out of scope. Hover and Show_With_Delegate are shared by the hint and drop-down tests.
 */
#include "app/session_state.h"
#include "project/dialog_header.h"
#include "project/grid_roles.h"
#include "project/grid_test_model.h"
#include "sheet/grid_delegate.h"
#include "sheet/table_view.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

using project::Grid_Kind;

class Test_Table_View : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void Enter_Jumps_data();
    void Enter_Jumps();
    void Enter_Without_Option_Keeps_Cell();
    void Enter_In_Editor_Commits_And_Jumps();
    void Header_Double_Click_Fits_Column_data();
    void Header_Double_Click_Fits_Column();
    void Click_On_Row_Number_Selects_Row();
    void Row_Numbers_Stay_When_Scrolling_Sideways();
    void Header_Border_Double_Click_Selects_Nothing_data();
    void Header_Border_Double_Click_Selects_Nothing();
    void Blank_Hints_Show_No_Tooltip();
    void Columns_Fit_Their_Titles();
    void Cut_Cell_Shows_Whole_Text_As_Hint();
    void Check_Box_Sits_In_The_Middle();
    void Click_On_Check_Box_Makes_Its_Cell_Current();
    void Dimmed_Rows_Draw_Disabled();
    void Long_Drop_Down_Scrolls_And_Typing_Jumps();

private:
    /// A grid of @p model drawn by the shared delegate, shown.
    void Show_With_Delegate(QAbstractItemModel& model);
    // Sends a ToolTip help event to the centre of the cell and returns the hint shown, or an empty
    // string if none appears. It first waits for an earlier hint to close and returns a marker
    // text if it stays, so a stale hint is never read as the new one.
    QString Hover(const QModelIndex& index);

    // The view's lambda captures this and reads state_ on each call, so a field set during a test
    // takes effect without rebuilding the view.
    app::Session_State state_;
    Grid_Test_Model* model_ = nullptr;
    sheet::Table_View* view_ = nullptr;
};

void Test_Table_View::init() {
    // Reset for each test so that an option switched on by one test does not carry into the next.
    state_ = app::Session_State();
    model_ = new Grid_Test_Model(Grid_Kind::String_Grid, 10, 5, {1, 4});
    view_ = new sheet::Table_View([this] { return state_.Table_Preferences(); });
    view_->setModel(model_);
    view_->resize(600, 400);
    view_->show();
    // Waiting for exposure gives the view real geometry before visualRect and simulated clicks use
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(view_));
}

void Test_Table_View::cleanup() {
    // The view goes first, while the model it shows still exists.
    delete view_;
    delete model_;
}

void Test_Table_View::Enter_Jumps_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("next_row");
    QTest::addColumn<int>("next_column");
    // Table row 7 is model row 6; the last row is model row 9, the last column 4.
    QTest::newRow("next column") << 6 << 2 << 6 << 3;
    // From the last column, Enter wraps to column 1 of the next row, passing over column 0.
    QTest::newRow("last column of row 7 to row 8") << 6 << 4 << 7 << 1;
    // From the very last cell, it wraps round to the first data cell of row 0.
    QTest::newRow("last cell to the first row") << 9 << 4 << 0 << 1;
    // On column 0 the key is consumed and the current cell stays.
    QTest::newRow("row-number column swallows the key") << 3 << 0 << 3 << 0;
}

void Test_Table_View::Enter_Jumps() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, next_row);
    QFETCH(int, next_column);
    // Enter jumps only with this option set.
    state_.Enable_Jump_Field_Tables = true;
    view_->setCurrentIndex(model_->index(row, column));
    QTest::keyClick(view_, Qt::Key_Return);
    QCOMPARE(view_->currentIndex(), model_->index(next_row, next_column));
    // The key must not leave an editor open: either no line edit exists or it is hidden.
    QVERIFY(!view_->findChild<QLineEdit*>() || !view_->findChild<QLineEdit*>()->isVisible());
}

void Test_Table_View::Enter_Without_Option_Keeps_Cell() {
    view_->setCurrentIndex(model_->index(6, 4));
    QTest::keyClick(view_, Qt::Key_Return);
    QCOMPARE(view_->currentIndex(), model_->index(6, 4));
    // Jump_Field returns false with the option off; with it on, it still returns false for a key
    // other than Return.
    QVERIFY(!sheet::Jump_Field(*view_, state_.Table_Preferences(), Qt::Key_Return));
    state_.Enable_Jump_Field_Tables = true;
    QVERIFY(!sheet::Jump_Field(*view_, state_.Table_Preferences(), Qt::Key_A));
}

void Test_Table_View::Enter_In_Editor_Commits_And_Jumps() {
    state_.Enable_Jump_Field_Tables = true;
    view_->setCurrentIndex(model_->index(2, 2));
    // Opening the editor explicitly sends the Return to the line edit rather than to the view.
    view_->edit(model_->index(2, 2));
    auto* editor = view_->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("typed"));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE polls, so the move may land after the key event has been handled.
    QTRY_COMPARE(view_->currentIndex(), model_->index(2, 3));
    // The typed text reached the model as well as the cell moving on.
    QCOMPARE(model_->data(model_->index(2, 2), Qt::EditRole).toString(), QStringLiteral("typed"));
}

void Test_Table_View::Header_Double_Click_Fits_Column_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("resized");
    QTest::newRow("option on, header") << true << 0 << true;
    QTest::newRow("option on, data cell") << true << 3 << false;
    QTest::newRow("option off, header") << false << 0 << false;
}

void Test_Table_View::Header_Double_Click_Fits_Column() {
    QFETCH(bool, option);
    QFETCH(int, row);
    QFETCH(bool, resized);
    state_.Double_Click_Auto_Size = option;
    // Sixty W characters in row 4 are far wider than 20 pixels, so fitting column 2 must widen it.
    model_->setData(model_->index(4, 2), QString(60, u'W'), Qt::EditRole);
    view_->setColumnWidth(2, 20);
    const int narrow = view_->columnWidth(2);
    // Row 0 is the header case and row 3 a data cell; the width grows only for the header with the
    // option on.
    sheet::Auto_Size_Col(*view_, state_.Table_Preferences(), row, 2);
    QCOMPARE(view_->columnWidth(2) > narrow, resized);
    if (resized)
        QVERIFY(view_->columnWidth(2) >= view_->fontMetrics().horizontalAdvance(QString(60, u'W')));

    // The real header double click takes the same road.
    view_->setColumnWidth(2, 20);
    QHeaderView* header = view_->horizontalHeader();
    // Emitting the header signal directly checks the view's handling of it without computing mouse
    // positions.
    Q_EMIT header->sectionDoubleClicked(2);
    // The signal carries no row, so only the option decides whether the column widens.
    QCOMPARE(view_->columnWidth(2) > narrow, option);
    // A double click on the border of a header cell is a double click on the header row too.
    view_->setColumnWidth(2, 20);
    Q_EMIT header->sectionHandleDoubleClicked(2);
    QCOMPARE(view_->columnWidth(2) > narrow, option);
}

void Test_Table_View::Click_On_Row_Number_Selects_Row() {
    const QRect cell = view_->visualRect(model_->index(3, 0));
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, cell.center());
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    // The test model has 5 columns, so the whole of row 3 is five selected indexes.
    QCOMPARE(selected.size(), 5);
    for (const QModelIndex& index : selected)
        QCOMPARE(index.row(), 3);
}

void Test_Table_View::Row_Numbers_Stay_When_Scrolling_Sideways() {
    // Four 400-pixel columns in a 600-pixel view force a horizontal scroll bar.
    for (int column = 1; column < 5; ++column)
        view_->setColumnWidth(column, 400);
    // At 150 pixels high, not all rows fit, so the grid can scroll vertically later on.
    view_->resize(600, 150);
    QTableView* numbers = view_->Row_Numbers();
    // QTRY_VERIFY allows the frozen numbers to appear after a later layout pass.
    QTRY_VERIFY(numbers->isVisible());
    view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->maximum());
    QVERIFY(view_->horizontalScrollBar()->value() > 0);
    // Even at full horizontal scroll, the numbers sit just inside the frame, exactly as wide as
    // column 0.
    QCOMPARE(numbers->geometry().left(), view_->frameWidth());
    QCOMPARE(numbers->width(), view_->columnWidth(0));
    // It shows the same model, with every column but 0 hidden.
    QVERIFY(!numbers->isColumnHidden(0) && numbers->isColumnHidden(1));

    // The numbers follow the rows up and down.
    view_->setCurrentIndex(model_->index(9, 4));
    QVERIFY(view_->verticalScrollBar()->value() > 0);
    // Both tables share the same vertical offset after the grid scrolls to row 9.
    QCOMPARE(numbers->verticalScrollBar()->value(), view_->verticalScrollBar()->value());

    // Moving back to column 1 brings it out from under the numbers.
    view_->setCurrentIndex(model_->index(9, 1));
    // Column 1 is scrolled back far enough that its left edge clears the column-0-wide overlay.
    QVERIFY(view_->visualRect(model_->index(9, 1)).left() >= view_->columnWidth(0));

    // A click on a frozen number selects its row; the keyboard stays with the grid.
    const QRect cell = numbers->visualRect(model_->index(8, 0));
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(view_->selectionModel()->isRowSelected(8, {}));
    QCOMPARE(view_->Current_Row(), 8);
    // With NoFocus, keys typed after a click on a number still go to the main grid.
    QCOMPARE(numbers->focusPolicy(), Qt::NoFocus);
}

void Test_Table_View::Header_Border_Double_Click_Selects_Nothing_data() {
    QTest::addColumn<bool>("option");
    QTest::newRow("auto-size on") << true;
    QTest::newRow("auto-size off") << false;
}

void Test_Table_View::Header_Border_Double_Click_Selects_Nothing() {
    QFETCH(bool, option);
    state_.Double_Click_Auto_Size = option;
    model_->setData(model_->index(4, 2), QString(30, u'W'), Qt::EditRole);
    view_->setColumnWidth(2, 40);
    view_->clearSelection();
    QHeaderView* header = view_->horizontalHeader();
    // The last pixel of section 2, at half the header height, lies on the border between columns 2
    // and 3.
    const QPoint border(header->sectionViewportPosition(2) + header->sectionSize(2) - 1,
                        header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, border);
    // With the option on or off, a double click on the border selects no cells.
    QVERIFY(view_->selectionModel()->selectedIndexes().isEmpty());
    // The column widens only with auto-size on.
    QCOMPARE(view_->columnWidth(2) > 40, option);
}

void Test_Table_View::Blank_Hints_Show_No_Tooltip() {
    QStandardItemModel hinted(3, 3);
    hinted.setHeaderData(1, Qt::Horizontal, QStringLiteral("A real hint"), Qt::ToolTipRole);
    // A hint made of a single space counts as blank.
    hinted.setHeaderData(2, Qt::Horizontal, QStringLiteral(" "), Qt::ToolTipRole);
    view_->setModel(&hinted);
    QHeaderView* header = view_->horizontalHeader();
    const auto hover = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        // Sending the help event directly shows the hint without waiting for the hover delay.
        QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(hover(2), QString());
    QCOMPARE(hover(1), QStringLiteral("A real hint"));
    QToolTip::hideText();
    // model_ goes back before hinted is destroyed at the end of the test.
    view_->setModel(model_);

    QPushButton button;
    // Set_Hint treats whitespace alone as no hint and leaves the tooltip empty.
    project::Set_Hint(&button, QStringLiteral("  "));
    QVERIFY(button.toolTip().isEmpty());
    project::Set_Hint(&button, QStringLiteral("Delete"));
    QCOMPARE(button.toolTip(), QStringLiteral("Delete"));
}

void Test_Table_View::Show_With_Delegate(QAbstractItemModel& model) {
    view_->setModel(&model);
    // The delegate has the view as its parent, so the view deletes it.
    view_->setItemDelegate(new sheet::Grid_Delegate(view_));
}

QString Test_Table_View::Hover(const QModelIndex& index) {
    QToolTip::hideText(); // it goes after a short delay
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(a hint stays up)");
    const QPoint at = view_->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view_->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void Test_Table_View::Columns_Fit_Their_Titles() {
    QStandardItemModel titled(2, 3);
    // "#" is short, and the two other titles are long, multi-word texts.
    titled.setHorizontalHeaderLabels({"#", "Indirizzo Dispositivo", "Numero Preamboli"});
    view_->setModel(&titled);
    // The widths asked for: 30 is enough for "#", 20 is too narrow for its title, and 400 is more
    // than its title needs.
    const std::array<int, 3> widths{30, 20, 400};
    sheet::Fit_Columns_To_Titles(*view_, widths);
    QHeaderView* header = view_->horizontalHeader();
    QCOMPARE(view_->columnWidth(0), 30); // the title fits: the width asked for
    // The 20 asked for is raised to at least the header's size hint for the title.
    QVERIFY(view_->columnWidth(1) >= header->sectionSizeHint(1));
    QVERIFY(view_->columnWidth(1) > view_->fontMetrics().horizontalAdvance("Indirizzo"));
    // A width already larger than the title is kept as asked.
    QCOMPARE(view_->columnWidth(2), 400);
}

void Test_Table_View::Cut_Cell_Shows_Whole_Text_As_Hint() {
    QStandardItemModel cells(1, 3);
    // The markup in the text checks that the hint shows it escaped rather than rendered.
    const QString long_text = QStringLiteral("Pressure <b>of</b> the second boiler's feed pump");
    cells.setData(cells.index(0, 1), long_text);
    cells.setData(cells.index(0, 2), QStringLiteral("Short"));
    Show_With_Delegate(cells);
    // At 60 pixels the long text is cut; at 200 pixels "Short" fits whole.
    view_->setColumnWidth(1, 60);
    view_->setColumnWidth(2, 200);
    const QString hint = Hover(cells.index(0, 1));
    // The text shows as written, its markup escaped.
    QVERIFY2(hint.contains("Pressure &lt;b&gt;of&lt;/b&gt; the second boiler") &&
                 hint.contains("feed pump"),
             qPrintable(hint));
    // A cell whose whole text is visible gets no hint.
    QCOMPARE(Hover(cells.index(0, 2)), QString());
    view_->setColumnWidth(1, 2000);
    // At 2000 pixels the long text is no longer cut, so its hint is gone too.
    QCOMPARE(Hover(cells.index(0, 1)), QString());
    QToolTip::hideText();
    view_->setModel(model_);
}

void Test_Table_View::Check_Box_Sits_In_The_Middle() {
    // Column 1 is a check-box column of the test grid; a click at the cell's left edge, where
    // the style would put the box by itself, no longer toggles it.
    view_->setItemDelegate(new sheet::Grid_Delegate(view_));
    view_->setColumnWidth(1, 120);
    const QModelIndex cell = model_->index(2, 1);
    const QRect rect = view_->visualRect(cell);
    // Reads the check state from the model, not from what is drawn.
    const auto checked = [&] { return cell.data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 8, rect.center().y()));
    // 8 pixels in from the left edge falls outside the centred box, so the state does not change.
    QVERIFY(!checked());
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(checked());
}

// The box takes the click, and its cell becomes the current one all the same: the next paste
// or Delete goes where the user clicked.
void Test_Table_View::Click_On_Check_Box_Makes_Its_Cell_Current() {
    view_->setItemDelegate(new sheet::Grid_Delegate(view_));
    view_->setCurrentIndex(model_->index(0, 2));
    // The cells lie in columns 1 and 4, and the current cell starts away from both, at row 0,
    // column 2.
    for (const QModelIndex& cell : {model_->index(3, 1), model_->index(5, 4)}) {
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->visualRect(cell).center());
        QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(view_->currentIndex(), cell);
        // The clicked cell is the only one selected.
        QCOMPARE(view_->selectionModel()->selectedIndexes(), QModelIndexList{cell});
    }
}

void Test_Table_View::Dimmed_Rows_Draw_Disabled() {
    // The subclass only makes the protected initStyleOption callable here.
    struct Probe : sheet::Grid_Delegate {
        using Grid_Delegate::initStyleOption;
    } probe;
    QStandardItemModel cells(2, 2);
    // Only row 1 of column 1 is marked dimmed.
    cells.setData(cells.index(1, 1), true, project::Dimmed_Role);
    const auto enabled = [&](int row) {
        QStyleOptionViewItem option;
        // Each option starts enabled, so only the delegate can clear the flag.
        option.state = QStyle::State_Enabled;
        probe.initStyleOption(&option, cells.index(row, 1));
        return option.state.testFlag(QStyle::State_Enabled);
    };
    QVERIFY(enabled(0));
    QVERIFY(!enabled(1));
}

void Test_Table_View::Long_Drop_Down_Scrolls_And_Typing_Jumps() {
    QStandardItemModel cells(1, 2);
    QStringList positions;
    // 1440 choices, far more than fit on a screen at once.
    for (int position = 0; position < 1440; ++position)
        positions << QString::number(position);
    cells.setData(cells.index(0, 1), positions, project::Choices_Role);
    Show_With_Delegate(cells);
    const QModelIndex cell = cells.index(0, 1);
    // Any key press opens the editor, so the first digit both opens the drop-down and starts the
    // search.
    view_->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    view_->setCurrentIndex(cell);
    // Typed digits count as one search however slow the machine is.
    QApplication::setKeyboardInputInterval(60000);
    QTest::keyClick(view_, Qt::Key_1, {}); // opens the drop-down, which takes the digit
    auto* combo = view_->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    // With "1" already typed, "23" continues the same search, reaching "123".
    QTest::keyClicks(combo, "23");
    // Typing selects a choice without filtering the list.
    QCOMPARE(combo->count(), 1440);
    QCOMPARE(combo->currentText(), QStringLiteral("123"));
    // The selected choice is already written to the model while the drop-down is still open.
    QCOMPARE(cell.data().toString(), QStringLiteral("123"));
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    QTRY_VERIFY(popup->isVisible());
    // The popup stays under half of the screen's available height and scrolls, rather than listing
    // all 1440 entries.
    QVERIFY2(popup->height() < combo->screen()->availableGeometry().height() / 2,
             qPrintable(QString::number(popup->height())));
    combo->hidePopup();
    // model_ goes back before the local cells model is destroyed.
    view_->setModel(model_);
}

// QTEST_MAIN, because the tests show widgets and tooltips.
QTEST_MAIN(Test_Table_View)
#include "test_table_view.moc"
