#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace sheet {

/// @brief Editors of the table grids: a fixed drop-down for cells that answer
/// project::Choices_Role, no text editor for check-box cells, read-only check boxes that do not
/// toggle, read-only cells shaded, cells of switched-off rows (project::Dimmed_Role) dimmed, check
/// boxes centred in their cells, and the whole text of a cut cell as its hint. Other cells get the
/// plain text editor.
class Grid_Delegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit Grid_Delegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    /// Called after a drop-down choice was written to @p model: the place for a dialog's
    /// rules that follow a choice (read-only marks, presets). It may run while the dialog is
    /// being torn down, so it works on the model it is given, never on the dialog.
    std::function<void(QAbstractItemModel& model, const QModelIndex&)> Choice_Made;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    /// True when the text of @p index does not fit in @p option's cell, as drawn in @p widget.
    bool Text_Is_Cut(const QStyleOptionViewItem& option, const QModelIndex& index,
                     const QWidget* widget) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QStyleOptionViewItem Centred_Check(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const;
};

} // namespace sheet
