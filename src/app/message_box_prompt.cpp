#include "app/message_box_prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

namespace {

QWidget* Owner(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// Messages quote file names, file contents and translations: they are shown as the text they
// are, never taken for rich text (which could hide the real message or make Qt load whatever
// an <img> names).
QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, Owner(parent));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void Message_Box_Prompt::Error(const QString& text) {
    Show(parent_, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void Message_Box_Prompt::Information(const QString& text) {
    Show(parent_, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void Message_Box_Prompt::Warning(const QString& text) {
    Show(parent_, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool Message_Box_Prompt::Ask_Yes_No(const QString& text) {
    return Show(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

bool Message_Box_Prompt::Ask_Yes_No_Cancel(const QString& text) {
    return Show(parent_, QMessageBox::Question, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel) == QMessageBox::Yes;
}

} // namespace app
