/*
 * Builds the Data Area window: a table view over Data_Area_Model painted by Byte_Delegate, a
 * legend with one swatch and label per use, a note, and Refresh and Close buttons. Show_Project
 * stores the folder and name, and Refresh rereads the project files and hands the freshly built
 * map to the model. Set_Lang reapplies every text and runs again on each language change. A click
 * on a cell goes through Open_Byte to the model's Target, and Open_Requested is emitted only when
 * a row was found.
 */
#include "data_area/data_area_view.h"

#include "data_area/data_area_model.h"
#include "lang/language_events.h"
#include "lang/string_table.h"
#include "project/dialog_header.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace data_area {

namespace {

// A window of its own type, not a dialog: the system would hold a dialog above every window of
// the program, the main window's steps included.
constexpr Qt::WindowFlags Plain_Window_Flags =
    Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

constexpr int Str_Caption = 1702;
constexpr int Str_Note = 1752;

constexpr int Cell_Size = 18;

// Takes an int because the value comes from the Use_Role variant; Unused and any unknown value get
// the pale default.
QColor Use_Colour(int use) {
    switch (use) {
    case Data_Area_Model::HART_Written:
        return QColor(0x4c, 0x9a, 0xe0); // blue
    case Data_Area_Model::BACnet_Read:
        return QColor(0xf0, 0xc0, 0x40); // amber: read, filled by nobody
    case Data_Area_Model::BACnet_Written:
        return QColor(0x5c, 0xb8, 0x5c); // green
    case Data_Area_Model::Conflict:
        return QColor(0xd9, 0x3b, 0x3b); // red
    default:
        return QColor(0xf4, 0xf4, 0xf4);
    }
}

/// Paints a byte: its use as the fill, a dark bar at the bottom when an object reads it.
class Byte_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Cells past the area answer no use, so nothing is painted there. The base painting is
        // never called, so no text is drawn either.
        const QVariant use = index.data(Data_Area_Model::Use_Role);
        if (!use.isValid())
            return;
        // The one-pixel inset leaves a gap between cells in place of the hidden grid lines.
        const QRect cell = option.rect.adjusted(1, 1, -1, -1);
        painter->fillRect(cell, Use_Colour(use.toInt()));
        // A three-pixel bar along the bottom marks bytes that an object reads, whatever the fill
        // colour.
        if (index.data(Data_Area_Model::Read_Role).toBool())
            painter->fillRect(QRect(cell.left(), cell.bottom() - 2, cell.width(), 3),
                              QColor(0x40, 0x40, 0x40));
        if (option.state & QStyle::State_Selected) {
            painter->setPen(option.palette.highlight().color());
            painter->drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {Cell_Size, Cell_Size};
    }
};

QLabel* Swatch(int use, QWidget* parent) {
    auto* swatch = new QLabel(parent);
    swatch->setFixedSize(14, 14);
    // Auto-filled background with the Window colour makes the label show as a plain coloured
    // square.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, Use_Colour(use));
    swatch->setPalette(palette);
    swatch->setFrameShape(QFrame::Box);
    return swatch;
}

} // namespace

TFData_Area::TFData_Area(const lang::String_Table& texts, QWidget* parent)
    : QDialog(parent, Plain_Window_Flags), texts_(texts) {
    setObjectName(QStringLiteral("TFData_Area"));
    model_ = new Data_Area_Model(texts_, this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(model_);
    // The delegate is parented to the grid, which therefore deletes it.
    Grid->setItemDelegate(new Byte_Delegate(Grid));
    Grid->setShowGrid(false);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fixed section sizes keep every cell at Cell_Size, whatever the content or the window width.
    for (QHeaderView* header : {Grid->horizontalHeader(), Grid->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setDefaultSectionSize(Cell_Size);
        header->setMinimumSectionSize(Cell_Size);
    }
    // Columns are made 4 pixels wider than rows, overriding the size set in the loop.
    Grid->horizontalHeader()->setDefaultSectionSize(Cell_Size + 4);
    connect(Grid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { Open_Byte(model_->Byte_At(index)); });

    auto* legend = new QHBoxLayout;
    // One label per Use value in enum order, so legend_[i] belongs to the use i; Set_Lang relies
    // on this order for its text ids.
    for (int use = Data_Area_Model::Unused; use <= Data_Area_Model::Conflict; ++use) {
        legend->addWidget(Swatch(use, this));
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        legend_ << label;
        legend->addWidget(label);
        legend->addSpacing(12);
    }
    legend->addStretch();

    L_Note = new QLabel(this);
    L_Note->setObjectName(QStringLiteral("L_Note"));
    L_Note->setTextFormat(Qt::PlainText);
    L_Note->setWordWrap(true);

    Btn_Refresh = new QPushButton(this);
    Btn_Close = new QPushButton(this);
    connect(Btn_Refresh, &QPushButton::clicked, this, &TFData_Area::Refresh);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Refresh);
    buttons->addWidget(Btn_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(legend);
    layout->addWidget(L_Note);
    layout->addLayout(buttons);
    // The whole map where the screen has room; on a small screen the grid scrolls, the legend
    // and the buttons stay in reach.
    const QSize whole(Data_Area_Model::Bytes_Per_Row * (Cell_Size + 4) + 90, 45 * Cell_Size + 190);
    project::Fit_To_Screen(this, whole, QSize(480, 360));

    project::Show_Plain_Text(this);
    // Runs after every widget exists, because it writes to all of them.
    Set_Lang();
    connect(&lang::Language_Changes(), &lang::Language_Events::Changed, this,
            &TFData_Area::Set_Lang);
}

void TFData_Area::Set_Lang() {
    Show_Title();
    for (int i = 0; i < legend_.size(); ++i)
        legend_[i]->setText(texts_.Text(Str_First_Use + i));
    L_Note->setText(texts_.Text(Str_Note));
    Btn_Refresh->setText(texts_.Text(Str_Refresh));
    Btn_Close->setText(texts_.Text(Str_Close));
}

void TFData_Area::Show_Project(const QString& folder, const QString& name) {
    folder_ = folder;
    // The name is cleared without a folder, so the title shows only the caption.
    name_ = folder.isEmpty() ? QString() : name;
    Show_Title();
    // Refresh runs before the close, so a closed window also holds an empty map.
    Refresh();
    if (folder_.isEmpty())
        close();
}

void TFData_Area::Refresh() {
    // Each call rereads the files from disk; without a folder the map is emptied.
    model_->Set_Map(folder_.isEmpty() ? Data_Area_Map()
                                      : Build_Map(Read_Area_Project(folder_, texts_)));
}

void TFData_Area::Show_Title() {
    const QString caption = texts_.Text(Str_Caption);
    setWindowTitle(name_.isEmpty() ? caption : caption + QStringLiteral(" - ") + name_);
}

void TFData_Area::Open_Byte(int byte) {
    const Problem target = model_->Target(byte);
    // Row 0 means nobody uses the byte.
    if (target.row > 0)
        Q_EMIT Open_Requested(target);
}

} // namespace data_area
