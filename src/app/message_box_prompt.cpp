#include "app/message_box_prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

namespace {

QWidget* Owner(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// A message of thousands of lines (every failing line of a refused point list) would make a
// box taller than the screen, its OK button out of reach: the box shows the first lines, and
// the whole message scrolls (and can be copied) under the box's details button.
constexpr int Most_Lines_In_Box = 25;

void Set_Text(QMessageBox& box, const QString& text) {
    const QStringList lines = text.split(u'\n');
    if (lines.size() <= Most_Lines_In_Box) {
        box.setText(text);
        return;
    }
    box.setText(lines.first(Most_Lines_In_Box).join(u'\n') + QStringLiteral("\n\u2026"));
    box.setDetailedText(text);
}

// Messages quote file names, file contents and translations: they are shown as the text they
// are, never taken for rich text (which could hide the real message or make Qt load whatever
// an <img> names).
QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), QString(), buttons,
                    Owner(parent));
    box.setTextFormat(Qt::PlainText);
    Set_Text(box, text);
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
