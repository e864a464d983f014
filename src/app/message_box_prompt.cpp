#include "app/message_box_prompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace app {

namespace {

QWidget* Owner(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// A message of thousands of lines (every failing line of a refused point list), or one quoting a
// long text of a file, would make a box larger than the screen, its OK button out of reach: the
// box shows the first lines and characters, and the whole message scrolls (and can be copied)
// under the box's details button.
constexpr int Most_Lines_In_Box = 25;
constexpr qsizetype Most_Characters_In_Box = 2000;
// A box wraps a line only where it may break: a longer run without a break opportunity (a
// value quoted from a file) is given some, zero-width spaces, so that it wraps as well.
constexpr qsizetype Longest_Unbroken_Run = 60;

QString Breakable(const QString& text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString shown;
    shown.reserve(text.size() + text.size() / Longest_Unbroken_Run);
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = breaks.toNextBoundary();
        if (to < 0 || to > text.size())
            to = text.size();
        for (qsizetype at = from; at < to; at += Longest_Unbroken_Run) {
            if (at > from)
                shown += QChar(0x200B);
            shown += QStringView(text).mid(at, std::min(Longest_Unbroken_Run, to - at));
        }
        from = to;
    }
    return shown;
}

void Set_Text(QMessageBox& box, const QString& text) {
    const QStringList lines = text.split(u'\n');
    QString shown = lines.first(std::min<qsizetype>(lines.size(), Most_Lines_In_Box)).join(u'\n');
    shown.truncate(Most_Characters_In_Box);
    if (shown.size() == text.size()) {
        box.setText(Breakable(text));
        return;
    }
    box.setText(Breakable(shown) + QStringLiteral("\n\u2026"));
    box.setDetailedText(text);
}

// Messages quote file names, file contents and translations: they are shown as the text they
// are, never taken for rich text (which could hide the real message or make Qt load whatever
// an <img> names). Every box is titled with the program's name, set here on each box: the
// application's display name stays unset, or the system would append it to every window title.
void Prepare(QMessageBox& box, const QString& text) {
    box.setWindowTitle(QString::fromLatin1(Box_Title));
    box.setTextFormat(Qt::PlainText);
    Set_Text(box, text);
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, QString(), QString(), buttons, Owner(parent));
    Prepare(box, text);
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

void Message_Box_Prompt::File_Written(const QString& text, const QString& folder,
                                      const QString& open_folder) {
    QMessageBox box(QMessageBox::Information, QString(), QString(), QMessageBox::Ok,
                    Owner(parent_));
    Prepare(box, text);
    QPushButton* open = box.addButton(open_folder, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    if (box.clickedButton() == open)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool Message_Box_Prompt::Ask_Yes_No_Cancel(const QString& text) {
    return Show(parent_, QMessageBox::Question, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel) == QMessageBox::Yes;
}

} // namespace app
