/*
 * Builds the shared pieces of the configurator's dialogs and keeps outside text from being read as
 * rich text. Add_Dialog_Header and Add_Dialog_Buttons create widgets owned by the given owner,
 * append them to its vertical layout and return the created pointers so the dialog can set their
 * texts later. Show_Plain_Text switches auto-format labels to plain text and installs one
 * application-wide event filter. That filter intercepts tooltip events and shows each tip escaped
 * through Qt::convertFromPlainText. Fit_To_Screen sizes a dialog once its widgets exist.
 */
#include "project/dialog_header.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

namespace project {

namespace {

/// Shows each tooltip as plain text: Qt takes a tooltip for rich text whenever it looks like
/// some, and hints come from language files, project names and file contents.
class Plain_Tool_Tips final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only tooltip requests on widgets are taken over; every other event passes on with false,
        // so Qt keeps processing it.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const auto* help = static_cast<QHelpEvent*>(event);
        QRect area;
        // area stays empty unless the tip belongs to an item view's item; then it is that item's
        // rectangle, and Qt hides the tip once the pointer leaves it.
        const QString tip = Tip_At(widget, help->pos(), area);
        // Nothing to show: Qt's own handling (the parent's tip, a view's own rules).
        if (tip.trimmed().isEmpty())
            return false;
        // convertFromPlainText escapes markup characters and turns line breaks into <br>, so the
        // only markup Qt sees is its own wrapping.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal),
                           widget, area, widget->toolTipDuration());
        // True ends the event here, so Qt does not show the tip a second time with its own
        // rich-text detection.
        return true;
    }

private:
    // The tip Qt would show for @p widget at @p pos: an item view's comes from its model.
    static QString Tip_At(QWidget* widget, const QPoint& pos, QRect& area) {
        // An item view receives the mouse on its viewport, so the filter sees the viewport and the
        // view is its parent; any other widget gives its own toolTip().
        auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        if (!view || view->viewport() != widget || !view->model())
            return widget->toolTip();
        // A header is itself an item view: its tip comes from headerData for the section under the
        // pointer, and logicalIndexAt gives -1 past the last section, which means no tip.
        if (auto* header = qobject_cast<QHeaderView*>(view)) {
            const int section = header->logicalIndexAt(pos);
            return section < 0 ? QString()
                               : header->model()
                                     ->headerData(section, header->orientation(), Qt::ToolTipRole)
                                     .toString();
        }
        // Empty space outside every item gives no tip, so Qt's own handling takes over.
        const QModelIndex index = view->indexAt(pos);
        if (!index.isValid())
            return {};
        area = view->visualRect(index);
        return index.data(Qt::ToolTipRole).toString();
    }
};

void Install_Plain_Tool_Tips() {
    // The filter is parented to qApp, and QPointer turns null when it is destroyed with the
    // application, so a later application object gets a new filter.
    static QPointer<Plain_Tool_Tips> installed;
    // Without an application object nothing can be installed; the next call tries again.
    if (installed || !qApp)
        return;
    installed = new Plain_Tool_Tips(qApp);
    qApp->installEventFilter(installed);
}

} // namespace

void Show_Plain_Text(QWidget* root) {
    Install_Plain_Tool_Tips();
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    // findChildren returns only descendants, so a label passed as root itself is added by hand.
    if (auto* label = qobject_cast<QLabel*>(root))
        labels << label;
    // Labels already set to another format, such as Qt::RichText for links, keep it.
    for (QLabel* label : labels)
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
}

Dialog_Header Add_Dialog_Header(QWidget* owner, QVBoxLayout* layout, const QString& sw_code) {
    Dialog_Header header;
    header.L_SW_Code = new QLabel(sw_code, owner);
    header.L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont code_font = header.L_SW_Code->font();
    code_font.setPointSizeF(code_font.pointSizeF() * 2.2);
    code_font.setBold(true);
    header.L_SW_Code->setFont(code_font);
    header.L_SW_Code->setStyleSheet(QStringLiteral("color: #808080;"));

    header.L_SW_Desc = new QLabel(owner);
    header.L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont desc_font = header.L_SW_Desc->font();
    desc_font.setBold(true);
    header.L_SW_Desc->setFont(desc_font);

    // A sunken horizontal rule separates the header from the dialog body the caller adds below it.
    auto* line = new QFrame(owner);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    layout->addWidget(header.L_SW_Code);
    layout->addWidget(header.L_SW_Desc);
    layout->addWidget(line);
    return header;
}

Dialog_Buttons Add_Dialog_Buttons(QWidget* owner, QVBoxLayout* layout) {
    Dialog_Buttons buttons;
    buttons.Btn_OK = new QPushButton(owner);
    buttons.Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    buttons.Btn_Cancel = new QPushButton(owner);
    buttons.Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // The row has no parent yet; addLayout below gives it one.
    auto* row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    row->addStretch(1);
    for (QPushButton* button : {buttons.Btn_OK, buttons.Btn_Cancel}) {
        // autoDefault is cleared as well: a button with it set becomes the default while it has
        // focus, and Enter would press it.
        button->setAutoDefault(false);
        button->setDefault(false);
        row->addWidget(button);
    }
    layout->addLayout(row);
    return buttons;
}

void Set_Hint(QWidget* widget, const QString& text) {
    // An empty QString clears the tooltip, so the filter finds no tip; any other text is stored
    // untrimmed.
    widget->setToolTip(text.trimmed().isEmpty() ? QString() : text);
}

void Fit_To_Screen(QWidget* dialog, const QSize& preferred, const QSize& minimum) {
    dialog->setMinimumSize(minimum);
    QSize size = preferred;
    if (const QScreen* screen = dialog->screen()) {
        // Leave room for the window frame and title bar the system adds around the dialog.
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        // Example: a preferred 1200×900 on a 1280×800 available area is bounded by 1264×752 and
        // becomes 1200×752.
        size = size.boundedTo(room);
    }
    // expandedTo runs last, so the minimum outranks the screen: on a screen smaller than the
    // minimum the dialog still gets its minimum size.
    dialog->resize(size.expandedTo(minimum));
}

} // namespace project
