/*
 * Shows a project's problems in a top-level window with a table, a detail line and a summary.
 * Show_Project stores the folder and name, and Refresh lints the folder into a Problems_Model.
 * Refresh then makes the first row current, so the detail line shows its message. A change of
 * current row updates the detail line, and a double click only emits Open_Requested with the
 * chosen Problem. Set_Lang runs at construction and on every language change, retitling the window
 * and buttons and refitting the columns.
 */
#include "data_area/problems_window.h"

#include "data_area/problems_model.h"
#include "lang/language_events.h"
#include "lang/string_table.h"
#include "project/dialog_header.h"
#include "sheet/grid_delegate.h"
#include "sheet/table_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace data_area {

namespace {

// A window of its own type, not a dialog: the system would hold a dialog above every window of
// the program, the main window's steps included.
constexpr Qt::WindowFlags Plain_Window_Flags =
    Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Shown as the summary when the list is empty.
constexpr int Str_None = 1715;
// Takes two arguments, the number of errors and then the number of warnings.
constexpr int Str_Summary = 1716;

} // namespace

// Uses the plain window flags, so the window can sit behind the main window instead of staying
// above it.
TFProblems::TFProblems(const lang::String_Table& texts, QWidget* parent)
    : QDialog(parent, Plain_Window_Flags), texts_(texts) {
    setObjectName(QStringLiteral("TFProblems"));
    model_ = new Problems_Model(texts_, this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(model_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setWordWrap(false);
    // A cut message shows whole as the cell's hint.
    Grid->setItemDelegate(new sheet::Grid_Delegate(Grid));
    // The row of the clicked cell picks the problem; the column does not matter.
    connect(Grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { Open_Row(index.row()); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Show_Detail(current.row()); });

    // The message of the chosen problem, whole: the list's column cuts long ones.
    L_Detail = new QLabel(this);
    L_Detail->setObjectName(QStringLiteral("L_Detail"));
    L_Detail->setTextFormat(Qt::PlainText);
    L_Detail->setWordWrap(true);
    L_Detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Keeps two lines of room even when no problem is chosen, so the grid does not jump as
    // messages come and go.
    L_Detail->setMinimumHeight(2 * L_Detail->fontMetrics().lineSpacing());
    L_Detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    L_Summary = new QLabel(this);
    L_Summary->setObjectName(QStringLiteral("L_Summary"));
    L_Summary->setTextFormat(Qt::PlainText);
    Btn_Refresh = new QPushButton(this);
    Btn_Refresh->setObjectName(QStringLiteral("Btn_Refresh"));
    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    connect(Btn_Refresh, &QPushButton::clicked, this, &TFProblems::Refresh);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(L_Summary, 1);
    buttons->addWidget(Btn_Refresh);
    buttons->addWidget(Btn_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addWidget(L_Detail);
    layout->addLayout(buttons);
    project::Fit_To_Screen(this, QSize(900, 460), QSize(480, 280));

    project::Show_Plain_Text(this);
    Set_Lang();
    // Connected after the first Set_Lang, so every later language switch redoes titles, headers,
    // widths, summary and detail.
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFProblems::Set_Lang);
}

// The model is retranslated before the columns are fitted, so the widths are checked against the
// new titles.
void TFProblems::Set_Lang() {
    Show_Title();
    Btn_Refresh->setText(texts_.Text(Str_Refresh));
    Btn_Close->setText(texts_.Text(Str_Close));
    model_->Retranslate();
    // Fixed widths, never below a title: measuring thousands of rows would stall the window.
    constexpr std::array<int, 6> widths{80, 140, 140, 130, 50, 130};
    sheet::Fit_Columns_To_Titles(*Grid, widths);
    Show_Summary();
    // An invalid current index gives row -1, which clears the detail line.
    Show_Detail(Grid->currentIndex().row());
}

void TFProblems::Show_Project(const QString& folder, const QString& name) {
    folder_ = folder;
    // With no folder the name is dropped too, so the title falls back to the bare caption.
    name_ = folder.isEmpty() ? QString() : name;
    Show_Title();
    Refresh();
    if (folder_.isEmpty())
        close();
}

void TFProblems::Refresh() {
    // With no folder the list is emptied without reading any project.
    model_->Set_Problems(folder_.isEmpty() ? QList<Problem>() : Lint_Project(folder_, texts_));
    Show_Summary();
    if (model_->rowCount() > 0)
        Grid->setCurrentIndex(model_->index(0, Problems_Model::Col_Message));
    // Also runs when the list is empty and no row becomes current, so the old message is cleared.
    Show_Detail(Grid->currentIndex().row());
}

const QList<Problem>& TFProblems::Problems() const {
    return model_->Problems();
}

void TFProblems::Open_Row(int row) {
    // Rows outside the list, such as -1 from an invalid index, emit nothing.
    if (row >= 0 && row < model_->Problems().size())
        Q_EMIT Open_Requested(model_->Problems()[row]);
}

void TFProblems::Show_Title() {
    const QString caption = texts_.Text(Str_Problems);
    setWindowTitle(name_.isEmpty() ? caption : caption + QStringLiteral(" - ") + name_);
}

void TFProblems::Show_Detail(int row) {
    const QList<Problem>& problems = model_->Problems();
    L_Detail->setText(row >= 0 && row < problems.size() ? problems[row].message : QString());
}

void TFProblems::Show_Summary() {
    const QList<Problem>& problems = model_->Problems();
    if (problems.isEmpty()) {
        L_Summary->setText(texts_.Text(Str_None));
        return;
    }
    const auto errors = std::count_if(problems.begin(), problems.end(), [](const Problem& f) {
        return f.severity == Severity::Error;
    });
    // Warnings are counted as the rest, since Severity has only two values: 5 problems with 2
    // errors give the arguments 2 and 3.
    L_Summary->setText(texts_.Text(Str_Summary).arg(errors).arg(problems.size() - errors));
}

} // namespace data_area
