// The Problems window and the Data Area view in the configurator: a double click on a problem
// (a click on a byte) opens the dialog at that row and column, on the right page; both follow
// the project that is open, and show what the dialogs saved.

#include "app/main_window.h"
#include "app/projects.h"
#include "app/settings.h"
#include "bacnet/bacnet_access_dialog.h"
#include "data_area/data_area_model.h"
#include "data_area/data_area_view.h"
#include "data_area/problems_model.h"
#include "data_area/problems_window.h"
#include "hart/hart_variables_dialog.h"
#include "hart/hart_variables_model.h"
#include "lang/language_events.h"
#include "sheet/table_view.h"
#include "support/modal.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

// Creates the folder and copies the three project files of the planted project into it, returning
// false at the first step that fails. QFile::copy does not overwrite a file that already exists,
// so callers must hand it a folder without those files.
bool Copy_Planted(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    for (const char* name : {"ParGen.xml", "HART_Variables.xml", "BACnet_Slave.xml"})
        if (!QFile::copy(QStringLiteral(PLANTED_PROJECT "/") + QLatin1String(name),
                         folder + u'/' + QLatin1String(name)))
            return false;
    return true;
}

// Index of the first problem with the given code, or -1 if none has it. Callers check for a
// non-negative row, so the problems need not stay in a fixed order.
int Row_Of(const QList<data_area::Problem>& problems, const char* code) {
    for (qsizetype i = 0; i < problems.size(); ++i)
        if (problems[i].code == QLatin1String(code))
            return static_cast<int>(i);
    return -1;
}

// A view takes a double click only after the click that starts it, as from a real mouse.
void Double_Click_Row(QTableView* grid, int row) {
    // The view must be scrolled to the cell first. Otherwise a row below the visible part has a
    // visual rectangle outside the viewport, and the clicks would land on nothing.
    const QModelIndex index = grid->model()->index(row, 1);
    grid->scrollTo(index);
    const QPoint centre = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

// Every slot starts from a fresh copy of the planted project and a new main window. init builds
// them and cleanup destroys the window, so one slot's clicks, saved files or open windows cannot
// reach the next.
class Test_Problems_Window : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Reset in init, so folders and the string table set by a slot do not carry over; the main
    // window and the slots read and change it.
    app::Session_State state_;
    // Holds the answers the window's questions receive and records the questions asked; init
    // clears both.
    Scripted_Prompt prompt_;
    // Held by pointer so cleanup can destroy the window, together with the Problems and Data Area
    // windows it opened, and init can build a new one.
    std::unique_ptr<app::TFQuillonFirmWare> window_;

private Q_SLOTS:
    void init() {
        state_ = app::Session_State();
        prompt_.Clear();
        app::Start_Session(state_, dir_.path());
        // Removed first because copying does not overwrite. This also brings back files an earlier
        // slot deleted, such as the HART table in windows_show_what_a_dialog_saved.
        QDir(state_.Projects_Folder + "/Planted").removeRecursively();
        QVERIFY(Copy_Planted(state_.Projects_Folder + "/Planted"));
        window_ = std::make_unique<app::TFQuillonFirmWare>(state_, prompt_);
        app::Open_Chosen_Project(state_, QStringLiteral("Planted"));
        window_->show();
    }

    // Only the window goes here; the session state and the prompt are reset in the next init.
    void cleanup() { window_.reset(); }

    void double_click_opens_the_write_page_at_the_cell() {
        window_->Btn_Problems->click();
        data_area::TFProblems* problems = window_->Problems_Window();
        QVERIFY(QTest::qWaitForWindowExposed(problems));
        // 14 is the length of the planted project's full list, nine errors and five warnings.
        QCOMPARE(problems->Problems().size(), 14);
        const int row = Row_Of(problems->Problems(), "overlap-write");
        QVERIFY(row >= 0);
        bool checked = false;
        // The callback runs when the double click opens the modal dialog. It sets checked, so the
        // QVERIFY after the click fails if no dialog of this kind appeared. Rejecting it closes
        // the dialog without saving.
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<bacnet::TFBACnetSlaveSetAccess*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->Shown_Table(), bacnet::Access_Table::Write);
            const QModelIndex cell = dialog->ACG_BACnet_in_Write->currentIndex();
            QCOMPARE(cell.row(), 4);    // write row 5
            QCOMPARE(cell.column(), 3); // Position
            checked = true;
            dialog->reject();
        });
        Double_Click_Row(problems->Grid, row);
        QVERIFY(checked);
    }

    void double_click_opens_the_hart_table_at_the_cell() {
        window_->Btn_Problems->click();
        data_area::TFProblems* problems = window_->Problems_Window();
        QVERIFY(QTest::qWaitForWindowExposed(problems));
        // The second failure of HART row 7: the dialog's own box would name only the first.
        int row = -1;
        // Takes the last problem whose column is TimeOut; the planted list has one, HART row 7.
        for (qsizetype i = 0; i < problems->Problems().size(); ++i)
            if (problems->Problems()[i].column_name == QLatin1String("TimeOut"))
                row = static_cast<int>(i);
        QVERIFY(row >= 0);
        bool checked = false;
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<hart::TFHARTVariables*>(modal);
            QVERIFY(dialog);
            // Rows count from 0: 6 is HART row 7.
            QCOMPARE(dialog->ASG->currentIndex().row(), 6);
            QCOMPARE(dialog->ASG->currentIndex().column(),
                     static_cast<int>(hart::HART_Variables_Model::Col_TimeOut));
            checked = true;
            dialog->reject();
        });
        Double_Click_Row(problems->Grid, row);
        QVERIFY(checked);
    }

    void byte_click_opens_its_hart_row() {
        window_->Btn_Data_Area->click();
        data_area::TFData_Area* view = window_->Data_Area_Window();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        data_area::Data_Area_Model& model = view->Model();
        // Byte 42: HART row 8 and write row 3, a conflict.
        const QModelIndex byte = model.index(1, 10);
        QCOMPARE(model.Byte_At(byte), 42);
        QCOMPARE(byte.data(data_area::Data_Area_Model::Use_Role).toInt(),
                 int(data_area::Data_Area_Model::Conflict));
        // Byte 42 has two users, HART row 8 and write row 3. This is why its use is Conflict.
        QCOMPARE(model.Users_Text(42),
                 QStringLiteral("Byte 42\nHART row 8\nBACnet in Write row 3"));
        QCOMPARE(model.Users_Text(300),
                 QStringLiteral("Byte 300\nBACnet in Read row 8, bit 3\nBACnet in Write row 1, "
                                "bit 3\nBACnet in Write row 2, bit 4"));
        // Row 9 and column 12 are byte 9 × 32 + 12 = 300. Two write rows use different bits of it,
        // so it counts as written, not as a conflict.
        QCOMPARE(model.index(9, 12).data(data_area::Data_Area_Model::Use_Role).toInt(),
                 int(data_area::Data_Area_Model::BACnet_Written)); // two bits: no conflict
        bool checked = false;
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<hart::TFHARTVariables*>(modal);
            QVERIFY(dialog);
            // Row 7 from 0 is HART row 8, the HART user of byte 42, opened at its Position column.
            QCOMPARE(dialog->ASG->currentIndex().row(), 7);
            QCOMPARE(dialog->ASG->currentIndex().column(),
                     static_cast<int>(hart::HART_Variables_Model::Col_Position));
            checked = true;
            dialog->reject();
        });
        // On the map a single click on a byte opens the dialog; the Problems list needs a double
        // click.
        QTest::mouseClick(view->Grid->viewport(), Qt::LeftButton, {},
                          view->Grid->visualRect(byte).center());
        QVERIFY(checked);
    }

    // Opening or creating another project takes both windows along; with no project they close.
    void windows_follow_the_project() {
        window_->Btn_Problems->click();
        window_->Btn_Data_Area->click();
        data_area::TFProblems* problems = window_->Problems_Window();
        data_area::TFData_Area* view = window_->Data_Area_Window();
        QCOMPARE(problems->windowTitle(), QStringLiteral("Problems - Planted"));
        QCOMPARE(view->windowTitle(), QStringLiteral("Data Area - Planted"));
        QCOMPARE(problems->Problems().size(), 14);

        // A folder with only a bin subfolder and no project files, so the list the window shows
        // must be the one Lint_Project gives for that folder.
        const QString second = state_.Projects_Folder + "/Second";
        QVERIFY(QDir().mkpath(second + "/bin"));
        When_Modal_Shows([](QWidget* modal) {
            // The open dialog's project list; choosing Second and accepting switches the open
            // project.
            auto* list = modal->findChild<QListWidget*>("ListBox1");
            list->setCurrentItem(list->findItems("Second", Qt::MatchExactly).value(0));
            static_cast<QDialog*>(modal)->accept();
        });
        window_->Btn_Open->click();
        QCOMPARE(state_.Project_Folder, second);
        QCOMPARE(problems->windowTitle(), QStringLiteral("Problems - Second"));
        QCOMPARE(view->windowTitle(), QStringLiteral("Data Area - Second"));
        QCOMPARE(problems->Problems().size(),
                 data_area::Lint_Project(second, state_.String_Table).size());
        // Second has no tables, so byte 42, a conflict in Planted, is now unused.
        QCOMPARE(view->Model().Use_Of(42), data_area::Data_Area_Model::Unused);
        // Refresh reads the project shown, not the one the window was first opened on.
        problems->Btn_Refresh->click();
        // If Refresh reread the folder the window first showed, this would still be Planted.
        QCOMPARE(problems->Project_Folder(), second);

        When_Modal_Shows([](QWidget* modal) {
            // The new project dialog, filled with the name Third and confirmed.
            modal->findChild<QLineEdit*>("E_New_Proj")->setText("Third");
            modal->findChild<QPushButton*>("Btn_OK")->click();
        });
        window_->Btn_New->click();
        QCOMPARE(problems->windowTitle(), QStringLiteral("Problems - Third"));
        QCOMPARE(view->Project_Folder(), state_.Projects_Folder + "/Third");

        // Nothing chosen in the open list: no project, and the windows close.
        When_Modal_Shows([](QWidget* modal) {
            // Row -1 leaves nothing selected, so accepting opens no project and the active one is
            // closed.
            modal->findChild<QListWidget*>("ListBox1")->setCurrentRow(-1);
            static_cast<QDialog*>(modal)->accept();
        });
        window_->Btn_Open->click();
        QVERIFY(!state_.Project_Active());
        QVERIFY(!problems->isVisible() && !view->isVisible());
        QVERIFY(problems->Problems().isEmpty());
        QCOMPARE(problems->windowTitle(), QStringLiteral("Problems"));
    }

    // What a dialog saved shows at once in the open windows.
    void windows_show_what_a_dialog_saved() {
        window_->Btn_Problems->click();
        window_->Btn_Data_Area->click();
        const auto codes = [](const QList<data_area::Problem>& problems) {
            QStringList list;
            for (const data_area::Problem& problem : problems)
                list << problem.code + u' ' + QString::number(problem.row);
            return list;
        };
        const QStringList before = codes(window_->Problems_Window()->Problems());
        // The HART file is deleted while the dialog is still open. Closing the dialog, even by
        // reject, makes the windows read the project again, which then has no HART rows.
        When_Modal_Shows([this](QWidget* modal) {
            // As if the dialog had saved an empty table.
            QVERIFY(QFile::remove(state_.HART_Variables_File));
            static_cast<QDialog*>(modal)->reject();
        });
        window_->Btn_HART_Variables->click();
        const QStringList after = codes(window_->Problems_Window()->Problems());
        // The window's list must equal a fresh lint of the changed folder, and it must differ from
        // the list before.
        QCOMPARE(after, codes(data_area::Lint_Project(state_.Project_Folder, state_.String_Table)));
        QVERIFY(after != before);
        // With HART row 8 gone, write row 3 is byte 42's only user, so the conflict turns into
        // written.
        QCOMPARE(window_->Data_Area_Window()->Model().Use_Of(42),
                 data_area::Data_Area_Model::BACnet_Written);
    }

    // Windows beside the main window, never held above it; the map fits a small screen.
    void windows_stand_beside_the_main_window() {
        window_->Btn_Problems->click();
        window_->Btn_Data_Area->click();
        for (QWidget* shown : std::initializer_list<QWidget*>{window_->Problems_Window(),
                                                              window_->Data_Area_Window()}) {
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            // A dialog would be held above every window of the program, as would a window
            // transient for the main window.
            QCOMPARE(shown->windowType(), Qt::Window);
            QVERIFY2(!shown->windowHandle()->transientParent(), qPrintable(shown->objectName()));
            const QRect screen = shown->screen()->availableGeometry();
            QVERIFY2(shown->width() <= screen.width() && shown->height() <= screen.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 on %4x%5")
                                    .arg(shown->objectName())
                                    .arg(shown->width())
                                    .arg(shown->height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
        }
        data_area::TFData_Area* view = window_->Data_Area_Window();
        // The map's buttons must lie inside the window, so they can still be reached once the
        // window fits the screen.
        for (QPushButton* button : {view->Btn_Refresh, view->Btn_Close})
            QVERIFY(view->rect().contains(button->geometry()));
        // Closing the main window closes them too, or the program would not end.
        window_->close();
        QVERIFY(!window_->Problems_Window()->isVisible());
        QVERIFY(!window_->Data_Area_Window()->isVisible());
    }

    // Tooltips are plain lines: the program's tooltips show them as they stand.
    void tooltips_are_plain_lines() {
        window_->Btn_Problems->click();
        window_->Btn_Data_Area->click();
        const data_area::Data_Area_Model& map = window_->Data_Area_Window()->Model();
        // The tooltip of byte 42 is the same text as Users_Text(42), with plain line breaks.
        QCOMPARE(map.index(1, 10).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Byte 42\nHART row 8\nBACnet in Write row 3"));
        const QAbstractItemModel* list = window_->Problems_Window()->Grid->model();
        for (int row = 0; row < list->rowCount(); ++row) {
            const QString tip = list->index(row, data_area::Problems_Model::Col_Message)
                                    .data(Qt::ToolTipRole)
                                    .toString();
            QCOMPARE(tip, window_->Problems_Window()->Problems()[row].message);
            // Qt shows a tooltip that looks like markup as rich text. A message starting with '<'
            // would lose its text, so every tooltip must be the message as it stands.
            QVERIFY2(!tip.startsWith(u'<'), qPrintable(tip));
        }
    }

    // The list names tables and columns as the dialogs do, in the language in use; the line
    // under the list shows the chosen message whole.
    void list_speaks_the_language_of_the_dialogs() {
        window_->Btn_Problems->click();
        data_area::TFProblems* problems = window_->Problems_Window();
        int row = -1;
        for (qsizetype i = 0; i < problems->Problems().size(); ++i)
            if (problems->Problems()[i].column_name == QLatin1String("TimeOut"))
                row = static_cast<int>(i);
        QVERIFY(row >= 0);
        const auto cell = [problems, row](int column) {
            return problems->Grid->model()->index(row, column).data().toString();
        };
        QCOMPARE(cell(data_area::Problems_Model::Col_Table), QStringLiteral("HART Variables"));
        QCOMPARE(cell(data_area::Problems_Model::Col_Column), QStringLiteral("TimeOut"));
        // Changing these two entries changes the table and column cells of the TimeOut row, as the
        // next comparisons show. The change appears only after Notify tells the open windows that
        // the language changed.
        state_.String_Table.Set(27, QStringLiteral("Variabili HART"));
        state_.String_Table.Set(1250, QStringLiteral("Tempo Scaduto"));
        lang::Language_Changes().Notify();
        QCOMPARE(cell(data_area::Problems_Model::Col_Table), QStringLiteral("Variabili HART"));
        QCOMPARE(cell(data_area::Problems_Model::Col_Column), QStringLiteral("Tempo Scaduto"));

        // Choosing a row puts its message whole in the detail line under the list.
        problems->Grid->setCurrentIndex(problems->Grid->model()->index(row, 1));
        QCOMPARE(problems->L_Detail->text(), problems->Problems()[row].message);
    }

    // Update offers the list (No goes on to the compile); the list never blocks it.
    void update_offers_the_problems_first() {
        // Answering yes to the offer opens the Problems window instead of compiling. The 9 counted
        // errors are those of the planted list, and no bank file is written.
        prompt_.answers = {true};
        window_->Btn_CreateBin->click();
        QCOMPARE(prompt_.questions.size(), 1);
        QVERIFY(prompt_.questions.front().startsWith(
            QStringLiteral("The configuration has 9 error(s).")));
        QVERIFY(window_->Problems_Window()->isVisible());
        QVERIFY(!QFile::exists(state_.Project_Folder + "/bin/bank1.bin"));
    }
};

// QTEST_MAIN builds a full GUI application, unlike the windowless main of the rules test, because
// these slots show windows and click them.
QTEST_MAIN(Test_Problems_Window)
#include "test_problems_window.moc"
