/*
 * Builds a collapsible panel from a checkable tool button placed above a framed content widget.
 * Set_Collapsed keeps three things in step: the button's checked state, its arrow and the
 * content's visibility. Both the button's toggled signal and outside callers go through it.
 * Collapsed only reads whether the content is hidden.
 */
#include "comm/category_panel.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace comm {

// Starts unfolded: the button is checked and shows the down arrow, while the content is visible by
// default.
Category_Panel::Category_Panel(const QString& title, QWidget* parent) : QWidget(parent) {
    title_bar_ = new QToolButton(this);
    title_bar_->setText(title);
    title_bar_->setCheckable(true);
    title_bar_->setChecked(true);
    title_bar_->setArrowType(Qt::DownArrow);
    title_bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title_bar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // NoFocus keeps the title bar out of the tab order, so Tab moves between the panels' fields
    // only.
    title_bar_->setFocusPolicy(Qt::NoFocus);
    QFont font = title_bar_->font();
    font.setBold(true);
    title_bar_->setFont(font);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    content_ = frame;
    content_layout_ = new QVBoxLayout(frame);
    content_layout_->setContentsMargins(8, 6, 8, 6);
    content_layout_->setSpacing(4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title_bar_);
    layout->addWidget(content_);

    // Set_Collapsed calls setChecked back on the same button; the state already matches, so Qt
    // emits no second toggled and there is no loop.
    connect(title_bar_, &QToolButton::toggled, this,
            [this](bool expanded) { Set_Collapsed(!expanded); });
}

QString Category_Panel::Title() const {
    return title_bar_->text();
}

void Category_Panel::Set_Title(const QString& title) {
    title_bar_->setText(title);
}

bool Category_Panel::Collapsed() const {
    return content_->isHidden();
}

void Category_Panel::Set_Collapsed(bool collapsed) {
    title_bar_->setChecked(!collapsed);
    title_bar_->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    content_->setHidden(collapsed);
}

} // namespace comm
