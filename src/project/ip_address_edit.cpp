/*
 * Builds an address entry from four QLineEdit boxes owned by this widget and routes their key
 * presses through this object's event filter. The constructor names and sizes the boxes and
 * installs the filter on each. eventFilter turns the "." key into a focus move through Move_On,
 * which may jump to a chained edit's first box. Ctrl+V goes to Paste_Address, which fills all four
 * boxes only when the clipboard holds a whole valid dotted address. Octet_Texts, Set_Octet_Texts
 * and Address read and write the texts as they stand.
 */
#include "project/ip_address_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace project {

IP_Address_Edit::IP_Address_Edit(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name + QString::number(i + 1));
        box->setAlignment(Qt::AlignCenter);
        // The width fits four digits plus a fixed margin.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
        box->installEventFilter(this);
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        layout->addWidget(box);
        boxes_[i] = box;
    }
}

IP_Address_Edit::Texts IP_Address_Edit::Octet_Texts() const {
    Texts texts;
    for (size_t i = 0; i < boxes_.size(); ++i)
        texts[i] = boxes_[i]->text();
    return texts;
}

void IP_Address_Edit::Set_Octet_Texts(const Texts& texts) {
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setText(texts[i]);
}

QString IP_Address_Edit::Address() const {
    const Texts texts = Octet_Texts();
    return QStringList(texts.begin(), texts.end()).join(u'.');
}

bool IP_Address_Edit::Is_Octet(const QString& text) {
    if (text.isEmpty() || text.size() > 3)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // The three-digit limit keeps toInt in range; "256" fails, and leading zeros pass, so "007"
    // counts as 7.
    return text.toInt() <= 255;
}

void IP_Address_Edit::Move_On(size_t from) {
    QLineEdit* next = nullptr;
    if (from + 1 < boxes_.size())
        next = boxes_[from + 1];
    else if (next_)
        next = next_->boxes_[0];
    // Focus moves only to a box that can take it; otherwise the dot is swallowed and the focus
    // stays.
    if (next && next->isVisible() && next->isEnabled())
        next->setFocus(Qt::TabFocusReason);
}

bool IP_Address_Edit::Paste_Address() {
    const QStringList parts = QGuiApplication::clipboard()->text().trimmed().split(u'.');
    if (parts.size() != int(boxes_.size()))
        return false;
    Texts texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Blanks around each part are dropped, so "10 . 0 . 0 . 5" is accepted too.
        texts[i] = parts[qsizetype(i)].trimmed();
        if (!Is_Octet(texts[i]))
            return false;
    }
    // Boxes change only after all four parts pass, so a half-valid address never overwrites some
    // of them.
    Set_Octet_Texts(texts);
    boxes_.back()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool IP_Address_Edit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (watched != boxes_[i])
            continue;
        if (key->text() == QLatin1String(".")) {
            Move_On(i);
            return true; // the dot itself is never typed into a box
        }
        // Anything else pasted goes through the box's own rule.
        if (key->matches(QKeySequence::Paste))
            return Paste_Address();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace project
