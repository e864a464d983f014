/*
 * Table_View is a QTableView whose column 0, the row numbers, stays frozen at the left. It does
 * this with a second, focusless QTableView that shares the model and selection model, shows only
 * that column and lies over the grid. Place_Row_Numbers and two-way scroll-bar links keep that
 * overlay aligned. The free functions apply the user's table preferences: Enter jumps to a next
 * field, header double clicks auto-size, and column widths fit their titles. Preferences are
 * fetched through a callback at each use, so a changed setting applies without rebuilding the
 * grid.
 */
#include "sheet/table_view.h"

#include "project/table_rows.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace sheet {

namespace {

// Column 0 of each model holds the row numbers, and it is the only column the overlay shows.
constexpr int Row_Number_Column = 0;

bool Is_Enter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A header hint made only of blanks (a text missing from a language file) shows nothing.
bool Blank_Header_Hint(const QHeaderView& header, const QHelpEvent& help) {
    // Without a model there is no hint to check, so normal tooltip handling goes on.
    if (!header.model())
        return false;
    const int section = header.logicalIndexAt(help.pos());
    return section >= 0 && header.model()
                               ->headerData(section, header.orientation(), Qt::ToolTipRole)
                               .toString()
                               .trimmed()
                               .isEmpty();
}

} // namespace

// Returns true whenever the preference is on, the key is Enter and a model exists, even if no
// target was found, so the caller swallows the key. The current cell moves only when one exists
// and Jump_Target supplies a new row and column.
bool Jump_Field(QTableView& grid, const project::Table_Preferences& preferences, int key) {
    if (!preferences.Enable_Jump_Field_Tables || !Is_Enter(key) || !grid.model())
        return false;
    const QModelIndex current = grid.currentIndex();
    int row = 0;
    int column = 0;
    if (current.isValid() &&
        project::Jump_Target(current.row(), current.column(), grid.model()->rowCount(),
                             grid.model()->columnCount(), row, column))
        grid.setCurrentIndex(grid.model()->index(row, column));
    return true;
}

// Only row 0 resizes; the header double-click handlers always pass 0.
void Auto_Size_Col(QTableView& grid, const project::Table_Preferences& preferences, int row,
                   int column) {
    if (!preferences.Double_Click_Auto_Size || row != 0)
        return;
    grid.resizeColumnToContents(column);
}

// Each column gets the larger of its configured width and its title's size hint, so width 60 with
// a title needing 85 gives 85. Columns beyond the list or the model keep their width.
void Fit_Columns_To_Titles(QTableView& grid, std::span<const int> widths) {
    const QHeaderView* header = grid.horizontalHeader();
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int column = 0; column < columns && column < int(widths.size()); ++column)
        grid.setColumnWidth(column,
                            std::max(widths[size_t(column)], header->sectionSizeHint(column)));
}

Table_View::Table_View(Table_Preferences_Source preferences, QWidget* parent)
    : QTableView(parent), preferences_(std::move(preferences)) {
    // The grid's own row header is hidden; the overlay's column 0 stands in for it.
    verticalHeader()->hide();
    // Pixel scrolling lets a column slide out from under the frozen row numbers.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // Every double click on the header row, on a cell or on its border, follows the user's
    // auto-size preference; the view's own fitting on a border double click would ignore it.
    disconnect(horizontalHeader(), SIGNAL(sectionHandleDoubleClicked(int)), this,
               SLOT(resizeColumnToContents(int)));
    for (auto signal :
         {&QHeaderView::sectionDoubleClicked, &QHeaderView::sectionHandleDoubleClicked})
        connect(horizontalHeader(), signal, this,
                [this](int column) { Auto_Size_Col(*this, preferences_(), 0, column); });
    // A click on the grid's own row-number cell selects the whole row.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == Row_Number_Column)
            selectRow(index.row());
    });
    // Header tooltips pass through eventFilter, which swallows blank hints.
    horizontalHeader()->viewport()->installEventFilter(this);
    Build_Row_Numbers();
}

void Table_View::Build_Row_Numbers() {
    // The overlay is a child of the grid, stacked above its viewport. It has no scroll bars,
    // editing or focus, and follows the grid's vertical scroll value. The two-way link does not
    // loop, because setValue emits only on a change.
    row_numbers_ = new QTableView(this);
    row_numbers_->setObjectName(QStringLiteral("Row_Numbers"));
    row_numbers_->setFocusPolicy(Qt::NoFocus);
    row_numbers_->verticalHeader()->hide();
    row_numbers_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    row_numbers_->horizontalHeader()->setHighlightSections(false);
    row_numbers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_numbers_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_numbers_->setVerticalScrollMode(ScrollPerPixel);
    row_numbers_->setEditTriggers(NoEditTriggers);
    row_numbers_->setFrameShape(QFrame::NoFrame);
    viewport()->stackUnder(row_numbers_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, row_numbers_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(row_numbers_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column == Row_Number_Column)
            Place_Row_Numbers();
    });
    // A click on a row number selects the row and leaves the keyboard with the grid.
    connect(row_numbers_, &QTableView::pressed, this, [this](const QModelIndex& index) {
        setFocus(Qt::MouseFocusReason);
        setCurrentIndex(index);
        selectRow(index.row());
    });
}

// Both views share one model and one selection model, so a row selected in either shows in both. A
// reset or new columns hide every overlay column but 0 again.
void Table_View::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    row_numbers_->setModel(model);
    row_numbers_->setSelectionModel(selectionModel());
    Show_Only_Row_Numbers();
    if (model) {
        connect(model, &QAbstractItemModel::columnsInserted, this,
                &Table_View::Show_Only_Row_Numbers);
        connect(model, &QAbstractItemModel::modelReset, this, &Table_View::Show_Only_Row_Numbers);
    }
    Place_Row_Numbers();
}

// The overlay takes the new selection model only when it belongs to the model it shows; the null
// check covers a call before the overlay exists.
void Table_View::setSelectionModel(QItemSelectionModel* selection_model) {
    QTableView::setSelectionModel(selection_model);
    if (row_numbers_ && row_numbers_->model() == selection_model->model())
        row_numbers_->setSelectionModel(selection_model);
}

void Table_View::Show_Only_Row_Numbers() {
    if (!model())
        return;
    for (int column = 0; column < model()->columnCount(); ++column)
        row_numbers_->setColumnHidden(column, column != Row_Number_Column);
}

// Copies row height, column 0 width and header height from the grid. It hides the overlay without
// a model or when column 0 is hidden, sets its place inside the frame, tall enough for header and
// viewport, and matches the scroll position.
void Table_View::Place_Row_Numbers() {
    if (!row_numbers_)
        return;
    row_numbers_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    row_numbers_->setColumnWidth(Row_Number_Column, columnWidth(Row_Number_Column));
    row_numbers_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    row_numbers_->setVisible(model() && !isColumnHidden(Row_Number_Column));
    row_numbers_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(),
                              columnWidth(Row_Number_Column),
                              viewport()->height() + horizontalHeader()->height());
    row_numbers_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// Every resize or layout change replaces the overlay, so it never drifts from the grid.
void Table_View::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    Place_Row_Numbers();
}

void Table_View::updateGeometries() {
    QTableView::updateGeometries();
    Place_Row_Numbers();
}

// A cell under the overlay would count as shown while covered. hidden is how far its left edge
// lies inside column 0, and the view scrolls back by that much: with column 0 at 40 px and a cell
// starting at 15 px, it scrolls back 25 px.
void Table_View::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() == Row_Number_Column) {
        // The row numbers are always in sight: only the rows may scroll for them.
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    const int hidden = columnWidth(Row_Number_Column) - visualRect(index).left();
    if (hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

bool Table_View::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == horizontalHeader()->viewport() &&
        Blank_Header_Hint(*horizontalHeader(), *static_cast<QHelpEvent*>(event))) {
        QToolTip::hideText();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// -1 when no cell is current; the row actions then do nothing.
int Table_View::Current_Row() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

// The cell becomes current and the only selection, is centred and takes the focus.
void Table_View::Show_Cell(const QModelIndex& cell) {
    if (!cell.isValid())
        return;
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell, PositionAtCenter);
    setFocus(Qt::OtherFocusReason);
}

// Before_Edit runs for every edit attempt on a valid index, before the delegate builds its editor.
bool Table_View::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (Before_Edit && index.isValid())
        Before_Edit(index);
    return QTableView::edit(index, trigger, event);
}

void Table_View::keyPressEvent(QKeyEvent* event) {
    // While a cell is edited, Enter closes the editor and the jump follows in closeEditor.
    if (state() == EditingState && Is_Enter(event->key()) &&
        preferences_().Enable_Jump_Field_Tables) {
        event->accept();
        return;
    }
    // Outside editing, Enter jumps when the preference allows; other keys get normal table
    // handling.
    if (Jump_Field(*this, preferences_(), event->key())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Table_View::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    // The view hands a press on a check box to the box alone and leaves the current cell
    // where it was: the next paste or Delete would then go elsewhere than the user looks.
    const QModelIndex cell = indexAt(event->position().toPoint());
    // Only a left press on another, checkable cell moves the current index, with the selection
    // command a normal click would use.
    if (event->button() != Qt::LeftButton || !cell.isValid() || cell == currentIndex() ||
        !cell.flags().testFlag(Qt::ItemIsUserCheckable) || !selectionModel())
        return;
    selectionModel()->setCurrentIndex(cell, selectionCommand(cell, event));
}

void Table_View::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Delegates close their editor with SubmitModelCache exactly when Enter confirmed it.
    const bool by_enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, hint);
    // The jump follows the base class closing the editor, so the move does not disturb the commit.
    if (by_enter)
        Jump_Field(*this, preferences_(), Qt::Key_Return);
}

} // namespace sheet
