/*
 * Drives the HART variables dialog over a fresh copy of the demo plant file. A scripted prompt
 * records the informations and errors instead of showing boxes. init builds and shows a new dialog
 * before each test, and cleanup deletes it and removes the copied file. The tests cover CSV export
 * then import followed by OK, a refused list leaving the grid unchanged, undo and redo by keyboard
 * right after an import through the real file dialog, and a missing file being reported.
 */
#include "app/session_state.h"
#include "hart/hart_csv.h"
#include "hart/hart_variables_dialog.h"
#include "hart/hart_variables_model.h"
#include "sheet/table_view.h"
#include "support/modal.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using Col = hart::HART_Variables_Model::Column;

class Test_HART_Csv_Dialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Reset in every init so that no test sees another test's paths.
    app::Session_State state_;
    // Cleared in every init, so the counts of errors and informations belong to one test.
    Scripted_Prompt prompt_;
    hart::TFHARTVariables* dialog_ = nullptr;

    // EditRole returns the cell's raw text, which is what an import replaces.
    static QString Cell_Text(const QAbstractItemModel& model, int row, int column) {
        return model.data(model.index(row, column), Qt::EditRole).toString();
    }

private Q_SLOTS:
    void init() {
        state_ = app::Session_State();
        state_.Project_Folder = dir_.path();
        state_.HART_Variables_File = dir_.filePath(QStringLiteral("HART_Variables.xml"));
        // Copied anew for each test, so edits saved by OK never reach the source example.
        QVERIFY(QFile::copy(
            QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant/HART_Variables.xml"),
            state_.HART_Variables_File));
        // QFile::copy carries over the source's permissions; making the copy owner-writable lets
        // Btn_OKClick save it and cleanup remove it.
        QFile::setPermissions(state_.HART_Variables_File, QFile::ReadOwner | QFile::WriteOwner);
        prompt_.Clear();
        dialog_ = new hart::TFHARTVariables({state_, prompt_});
        QVERIFY(dialog_->FormShow());
    }

    void cleanup() {
        delete dialog_;
        // QFile::copy fails when the target exists, so without this the next init would fail.
        QFile::remove(state_.HART_Variables_File);
    }

    void buttons_carry_their_texts() {
        QCOMPARE(dialog_->Btn_Export_Csv->text(), QStringLiteral("Export CSV"));
        QCOMPARE(dialog_->Btn_Import_Csv->text(), QStringLiteral("Import CSV"));
    }

    void export_then_import_saves_the_same_file() {
        const QByteArray original = Read_Test_File(state_.HART_Variables_File);
        const QList<hart::HART_Variable_Row> shown = dialog_->Model().Rows();
        const QString csv = dir_.filePath(QStringLiteral("list.csv"));
        QVERIFY(dialog_->Export_Csv(csv));
        // The user is told where the list went.
        QCOMPARE(prompt_.informations,
                 QStringList("The point list was written to " + QDir::toNativeSeparators(csv)));
        // Edits are replaced by the list, which lands in the file only with OK.
        auto& model = dialog_->Model();
        model.setData(model.index(0, Col::Col_Mnemonic), QStringLiteral("edited"), Qt::EditRole);
        model.setData(model.index(20, Col::Col_Type), QStringLiteral("Command"), Qt::EditRole);
        QVERIFY(QFile::remove(state_.HART_Variables_File));
        QVERIFY(dialog_->Import_Csv(csv));
        QVERIFY(prompt_.errors.isEmpty());
        QCOMPARE(model.Rows(), shown);
        QVERIFY(model.Is_Read_Only(20, Col::Col_Params));
        QVERIFY(!QFile::exists(state_.HART_Variables_File));
        dialog_->Btn_OKClick();
        QCOMPARE(prompt_.errors, QStringList());
        QCOMPARE(Read_Test_File(state_.HART_Variables_File), original);
    }

    void refused_list_leaves_the_grid() {
        const QList<hart::HART_Variable_Row> shown = dialog_->Model().Rows();
        const QString csv = dir_.filePath(QStringLiteral("bad.csv"));
        QVERIFY(Write_Test_File(csv, "Enable;Device Address;Preamble Count;Type;Var/Cmd Number;"
                                     "Params;Position;Swap;Conv Int;Operations;TimeOut;Mnemonic\n"
                                     "Y;1;4;Var;1;;0;N;N;None;0;a\n"
                                     "Y;1;5;Var;1;;0;N;N;None;0;fine\n"
                                     "Y;1;5;Var;251;;0;N;N;None;0;b\n"
                                     "Y;1;5;Var;1;;0;N;N;Half;0;c\n"));
        QVERIFY(!dialog_->Import_Csv(csv));
        QCOMPARE(dialog_->Model().Rows(), shown);
        QCOMPARE(prompt_.errors.size(), 1);
        // All problems come in one error message: a heading, then one line per problem in the form
        // "line L, column C: message".
        const QStringList lines = prompt_.errors.front().split(u'\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].endsWith(QStringLiteral("was not imported, the table is unchanged:")));
        QVERIFY(lines[1].startsWith(QStringLiteral("line 2, column 3: ")));
        QVERIFY(lines[2].startsWith(QStringLiteral("line 4, column 5: ")));
        QCOMPARE(lines[3], QStringLiteral("line 5, column 10: \"Half\" is not one of the choices "
                                          "of this column"));
    }

    // The keys of undo and redo work as soon as the import is done, the focus still on its
    // button: the user need not click a cell first.
    void ctrl_z_right_after_import_undoes_it() {
        const QString csv = dir_.filePath(QStringLiteral("list.csv"));
        QVERIFY(dialog_->Export_Csv(csv));
        auto& model = dialog_->Model();
        model.setData(model.index(0, Col::Col_Mnemonic), QStringLiteral("edited"), Qt::EditRole);
        QCoreApplication::processEvents();
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog_));
        dialog_->Btn_Import_Csv->setFocus();
        // Registered before the click, because the file dialog runs modally inside the click and
        // only this callback can pick the file and accept it.
        When_Modal_Shows([&csv](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            QVERIFY(files);
            files->selectFile(csv);
            QMetaObject::invokeMethod(files, "accept");
        });
        QTest::mouseClick(dialog_->Btn_Import_Csv, Qt::LeftButton);
        const QString imported = Cell_Text(model, 0, Col::Col_Mnemonic);
        QVERIFY(imported != QStringLiteral("edited"));
        // The file dialog gone, the window is active again (the offscreen platform needs a
        // word) with the focus where it was: on the button.
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_));
        QWidget* focus = QApplication::focusWidget();
        // The focus must be off the grid ASG, so the shortcut is shown to work from the button
        // itself.
        QVERIFY(focus && focus != dialog_->ASG);
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Cell_Text(model, 0, Col::Col_Mnemonic), QStringLiteral("edited"));
        // Redo must bring back exactly the imported text read before the undo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Cell_Text(model, 0, Col::Col_Mnemonic), imported);
        dialog_->hide();
    }

    void unreadable_list_is_reported() {
        // A file that does not exist makes the import return false and report one error naming the
        // file.
        QVERIFY(!dialog_->Import_Csv(dir_.filePath(QStringLiteral("none.csv"))));
        QCOMPARE(prompt_.errors.size(), 1);
        QVERIFY(prompt_.errors.front().contains(QStringLiteral("none.csv")));
    }
};

QTEST_MAIN(Test_HART_Csv_Dialog)
#include "test_hart_csv_dialog.moc"
