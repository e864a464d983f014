/*
 * Builds and runs the modal wait window shown while the updater runs. The constructor lays out an
 * elapsed-time label, a moving bar and a Stop Waiting button, and wires a one-second timer to
 * Show_Elapsed. Start must come first: it sets the texts, starts the clock and shows the window.
 * Stop ends the timer and closes the window. closeEvent refuses any close unless the stopping_
 * flag, raised only inside Stop, is set.
 */
#include "update/update_wait_dialog.h"

#include "project/dialog_header.h"
#include "update/update_device.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace update {

TFUpdate_Wait::TFUpdate_Wait(const lang::String_Table& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), texts_(texts) {
    setObjectName(QStringLiteral("FUpdate_Wait"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    L_Elapsed = new QLabel(this);
    L_Elapsed->setObjectName(QStringLiteral("L_Elapsed"));
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // moving bar: the updater tells nothing about its progress
    busy->setTextVisible(false);
    layout->addWidget(L_Elapsed);
    layout->addWidget(busy);
    Btn_Stop_Waiting = new QPushButton(this);
    Btn_Stop_Waiting->setObjectName(QStringLiteral("Btn_Stop_Waiting"));
    // Keeps Enter from pressing Stop Waiting by default.
    Btn_Stop_Waiting->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Stop_Waiting);
    layout->addLayout(buttons);
    connect(Btn_Stop_Waiting, &QPushButton::clicked, this, &TFUpdate_Wait::Stop_Waiting_Requested);
    project::Show_Plain_Text(this);
    setMinimumWidth(380);
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &TFUpdate_Wait::Show_Elapsed);
}

void TFUpdate_Wait::Start() {
    setWindowTitle(texts_.Text(1502));
    Btn_Stop_Waiting->setText(texts_.Text(update_text::Stop_Waiting));
    clock_.start();
    // Fills the label at once with 0 s, instead of leaving it empty until the first tick a second
    // later.
    Show_Elapsed();
    tick_.start();
    open();
}

void TFUpdate_Wait::Stop() {
    tick_.stop();
    // The flag is raised only around done(), so a close event arising from it is accepted while
    // every other close stays ignored.
    stopping_ = true;
    done(QDialog::Accepted);
    stopping_ = false;
}

void TFUpdate_Wait::closeEvent(QCloseEvent* event) {
    if (stopping_)
        event->accept();
    else
        event->ignore();
}

void TFUpdate_Wait::Show_Elapsed() {
    // Whole seconds, truncated: 2500 ms shows as 2 s.
    L_Elapsed->setText(texts_.Text(update_text::Waiting_For_Updater) +
                       QString::number(clock_.elapsed() / 1000) + QStringLiteral(" s"));
}

} // namespace update
