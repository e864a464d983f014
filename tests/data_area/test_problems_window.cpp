// The Problems window and the Data Area view in the configurator: a double click on a problem
// (a click on a byte) opens the dialog at that row and column, on the right page.

#include "app/main_window.h"
#include "app/projects.h"
#include "app/settings.h"
#include "bacnet/bacnet_access_dialog.h"
#include "data_area/data_area_model.h"
#include "data_area/data_area_view.h"
#include "data_area/problems_window.h"
#include "hart/hart_variables_dialog.h"
#include "hart/hart_variables_model.h"
#include "project/table_view.h"
#include "support/modal.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

bool Copy_Planted(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    for (const char* name : {"ParGen.xml", "HART_Variables.xml", "BACnet_Slave.xml"})
        if (!QFile::copy(QStringLiteral(PLANTED_PROJECT "/") + QLatin1String(name),
                         folder + u'/' + QLatin1String(name)))
            return false;
    return true;
}

int Row_Of(const QList<data_area::Finding>& findings, const char* code) {
    for (qsizetype i = 0; i < findings.size(); ++i)
        if (findings[i].code == QLatin1String(code))
            return static_cast<int>(i);
    return -1;
}

// A view takes a double click only after the click that starts it, as from a real mouse.
void Double_Click_Row(QTableView* grid, int row) {
    const QModelIndex index = grid->model()->index(row, 1);
    grid->scrollTo(index);
    const QPoint centre = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

class Test_Problems_Window : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    app::Session_State state_;
    Scripted_Prompt prompt_;
    std::unique_ptr<app::TFQuillonFirmWare> window_;

private Q_SLOTS:
    void init() {
        state_ = app::Session_State();
        prompt_.Clear();
        app::Start_Session(state_, dir_.path());
        QDir(state_.Projects_Folder + "/Planted").removeRecursively();
        QVERIFY(Copy_Planted(state_.Projects_Folder + "/Planted"));
        window_ = std::make_unique<app::TFQuillonFirmWare>(state_, prompt_);
        app::Open_Chosen_Project(state_, QStringLiteral("Planted"));
        window_->show();
    }

    void cleanup() { window_.reset(); }

    void double_click_opens_the_write_page_at_the_cell() {
        window_->Btn_Problems->click();
        data_area::TFProblems* problems = window_->Problems_Window();
        QVERIFY(QTest::qWaitForWindowExposed(problems));
        QCOMPARE(problems->Findings().size(), 14);
        const int row = Row_Of(problems->Findings(), "overlap-write");
        QVERIFY(row >= 0);
        bool checked = false;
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
        for (qsizetype i = 0; i < problems->Findings().size(); ++i)
            if (problems->Findings()[i].column_name == QLatin1String("TimeOut"))
                row = static_cast<int>(i);
        QVERIFY(row >= 0);
        bool checked = false;
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<hart::TFHARTVariables*>(modal);
            QVERIFY(dialog);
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
        QCOMPARE(model.Users_Text(42),
                 QStringLiteral("Byte 42\nHART row 8\nBACnet in Write row 3"));
        QCOMPARE(model.Users_Text(300),
                 QStringLiteral("Byte 300\nBACnet in Read row 8, bit 3\nBACnet in Write row 1, "
                                "bit 3\nBACnet in Write row 2, bit 4"));
        QCOMPARE(model.index(9, 12).data(data_area::Data_Area_Model::Use_Role).toInt(),
                 int(data_area::Data_Area_Model::BACnet_Written)); // two bits: no conflict
        bool checked = false;
        When_Modal_Shows([&](QWidget* modal) {
            auto* dialog = qobject_cast<hart::TFHARTVariables*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->ASG->currentIndex().row(), 7);
            QCOMPARE(dialog->ASG->currentIndex().column(),
                     static_cast<int>(hart::HART_Variables_Model::Col_Position));
            checked = true;
            dialog->reject();
        });
        QTest::mouseClick(view->Grid->viewport(), Qt::LeftButton, {},
                          view->Grid->visualRect(byte).center());
        QVERIFY(checked);
    }

    // Update offers the list (No goes on to the compile); the list never blocks it.
    void update_offers_the_problems_first() {
        prompt_.answers = {true};
        window_->Btn_CreateBin->click();
        QCOMPARE(prompt_.questions.size(), 1);
        QVERIFY(prompt_.questions.front().startsWith(
            QStringLiteral("The configuration has 9 error(s).")));
        QVERIFY(window_->Problems_Window()->isVisible());
        QVERIFY(!QFile::exists(state_.Project_Folder + "/bin/bank1.bin"));
    }
};

QTEST_MAIN(Test_Problems_Window)
#include "test_problems_window.moc"
