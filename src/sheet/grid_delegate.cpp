#include "sheet/grid_delegate.h"

#include "project/grid_roles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace sheet {

namespace {

constexpr int Visible_Choices = 20;

bool Is_Check_Cell(const QModelIndex& index) {
    return index.flags().testFlag(Qt::ItemIsUserCheckable);
}

// A check box alone in its cell: it is drawn, and clicked, in the middle of the cell.
bool Is_Lone_Check(const QModelIndex& index) {
    return Is_Check_Cell(index) && index.data(Qt::DisplayRole).toString().isEmpty();
}

const QStyle* Style_Of(const QWidget* widget) {
    return widget ? widget->style() : QApplication::style();
}

bool Is_Toggle_Event(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

} // namespace

QWidget* Grid_Delegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    if (Is_Check_Cell(index))
        return nullptr;
    const QStringList choices = index.data(project::Choices_Role).toStringList();
    if (choices.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->addItems(choices);
    // A long list (a position for every byte of the data area) opens as a scrolling list of a few
    // rows, never as a menu as tall as the screen; typing a number jumps to it.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo->setMaxVisibleItems(Visible_Choices);
    // A choice takes effect at once, as the drop-down closes.
    connect(combo, &QComboBox::activated, this,
            [this, combo] { Q_EMIT const_cast<Grid_Delegate*>(this)->commitData(combo); });
    return combo;
}

void Grid_Delegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void Grid_Delegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (combo->currentIndex() < 0)
        return;
    model->setData(index, combo->currentText(), Qt::EditRole);
    if (Choice_Made)
        Choice_Made(*model, index);
}

bool Grid_Delegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    const bool read_only_check =
        Is_Check_Cell(index) && index.data(project::Read_Only_Role).toBool();
    if (read_only_check && Is_Toggle_Event(event))
        return true;
    return QStyledItemDelegate::editorEvent(event, model, Centred_Check(option, index), index);
}

QStyleOptionViewItem Grid_Delegate::Centred_Check(const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const {
    if (!Is_Lone_Check(index))
        return option;
    // The style puts the box at the left of the area it is given: give it a centred one
    // just as wide as the box with its margins.
    const QStyle* style = Style_Of(option.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    const int width =
        style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget) + 2 * margin;
    QStyleOptionViewItem centred = option;
    if (width < option.rect.width())
        centred.rect = QRect(option.rect.left() + (option.rect.width() - width) / 2,
                             option.rect.top(), width, option.rect.height());
    return centred;
}

void Grid_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    if (!Is_Lone_Check(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background (selection, shading) over its full width, then the box.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = option.widget;
    Style_Of(widget)->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    QStyledItemDelegate::paint(painter, Centred_Check(option, index), index);
}

bool Grid_Delegate::Text_Is_Cut(const QStyleOptionViewItem& option, const QModelIndex& index,
                                const QWidget* widget) const {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    if (shown.text.isEmpty())
        return false;
    const QStyle* style = Style_Of(widget);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &shown, widget) + 1;
    return shown.fontMetrics.horizontalAdvance(shown.text) > area.width() - 2 * margin;
}

bool Grid_Delegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                              const QStyleOptionViewItem& option, const QModelIndex& index) {
    const bool own_hint = index.data(Qt::ToolTipRole).isValid();
    if (event->type() != QEvent::ToolTip || !index.isValid() || own_hint)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (!Text_Is_Cut(option, index, view)) {
        QToolTip::hideText();
        return true;
    }
    // The cell's text comes from a file: it shows as written, never as markup.
    QToolTip::showText(
        event->globalPos(),
        Qt::convertFromPlainText(index.data(Qt::DisplayRole).toString(), Qt::WhiteSpaceNoWrap),
        view, view->visualRect(index));
    return true;
}

void Grid_Delegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(project::Read_Only_Role).toBool())
        option->backgroundBrush = option->palette.brush(QPalette::Disabled, QPalette::Window);
    if (index.data(project::Dimmed_Role).toBool()) {
        // Drawn as the style draws disabled items; the cell stays editable.
        option->state &= ~QStyle::State_Enabled;
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
}

} // namespace sheet
