#include "app/session_state.h"
#include "bacnet/bacnet_access.h"
#include "data_area/scan_objects.h"
#include "hart/hart_scan_dialog.h"
#include "hart/hart_variables_dialog.h"
#include "hart/hart_variables_model.h"
#include "sheet/sheet_actions.h"
#include "support/converter_sim.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using hart::TFHART_Scan;
using Col = hart::HART_Variables_Model::Column;

namespace {

/// A record of the form the converter sends: address 0x261A0012AB, preamble 5, @p name,
/// and the entries @p codes (classification 64, unit 32 each).
hart::Device_Record Record(const QByteArray& name, const QList<quint8>& codes) {
    // Value-initialised, so every byte not set below is zero, including name bytes past the end of
    // @p name.
    hart::Device_Record record{};
    // Bytes 1, 2, 9, 10 and 11 together give the address shown as "0x261A0012AB" in the tests.
    record[1] = 0x26;
    record[2] = 0x1A;
    record[3] = 5;
    record[9] = 0x00;
    record[10] = 0x12;
    record[11] = 0xAB;
    for (int i = 0; i < name.size(); ++i)
        record[size_t(61 + i)] = quint8(name[i]);
    // The entry count sits at byte 115. Entry k takes three bytes from 119 + 3k, so the second
    // entry (k = 1) fills bytes 122, 123 and 124.
    record[115] = quint8(codes.size());
    for (int k = 0; k < codes.size(); ++k) {
        record[size_t(119 + 3 * k)] = codes[k];
        record[size_t(120 + 3 * k)] = 64;
        record[size_t(121 + 3 * k)] = 32;
    }
    return record;
}

// Gathers the objectName of each button visible relative to the dialog. isVisibleTo works before
// the dialog is shown, and the sort makes the comparison independent of child order.
QStringList Visible_Buttons(const TFHART_Scan& dialog) {
    QStringList names;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isVisibleTo(&dialog))
            names << button->objectName();
    names.sort();
    return names;
}

} // namespace

class Test_Scan_Dialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void Defaults_And_Texts();
    void Num_Devices_Opens_A_Short_List();
    void Dot_Key_Moves_To_The_Next_Box();
    void Scan_Lists_The_Plant();
    void Failed_Scan_Offers_Scan_Again_data();
    void Failed_Scan_Offers_Scan_Again();
    void Waiting_Shows_The_Time_Against_The_Bound();
    void Closing_Mid_Scan_Stops_It();
    void Stop_Ends_The_Scan_And_Offers_Another();
    void Fits_A_Small_Screen();
    void Import_Fills_Rows_By_The_Overwrite_Answer_data();
    void Import_Fills_Rows_By_The_Overwrite_Answer();
    void Import_Of_Nothing_Asks_Nothing();
    void Import_Past_Row_100_Tells_What_Was_Left();
    void Scan_Button_Reads_Address_Then_Imports();
    void Objects_Are_Saved_With_The_Table_data();
    void Objects_Are_Saved_With_The_Table();

private:
    /// Starts a scan in a shown dialog against @p sim and waits for its end.
    bool Scan_With(const Converter_Sim& sim, int tick_ms = 2);

    // state_ is handed to the dialog's context and is reset in init.
    app::Session_State state_;
    // prompt_ answers and records the dialog's questions and messages.
    Scripted_Prompt prompt_;
    // dialog_ is created in init and deleted in cleanup, so every test starts from an unshown
    // dialog.
    TFHART_Scan* dialog_ = nullptr;
};

void Test_Scan_Dialog::init() {
    // The state is reset before the dialog is built, so the dialog starts from default texts and
    // settings.
    state_ = app::Session_State();
    dialog_ = new TFHART_Scan({state_, prompt_});
}

void Test_Scan_Dialog::cleanup() {
    delete dialog_;
}

// Reply timeout and pause are 100 ticks each, so the default tick of 2 ms gives 200 ms. Returns
// false if the click never reaches View_Waiting; otherwise returns whether the scan left waiting
// within 30 s.
bool Test_Scan_Dialog::Scan_With(const Converter_Sim& sim, int tick_ms) {
    dialog_->Options.port = sim.Port();
    dialog_->Options.tick_ms = tick_ms;
    dialog_->Options.timing.Reply_Timeout_Ms = 100 * tick_ms;
    dialog_->Options.timing.Pause_Ms = 100 * tick_ms;
    dialog_->FormShow();
    dialog_->show();
    const QStringList octets{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        dialog_->E_Discovery_IP[size_t(i)]->setText(octets[i]);
    QTest::mouseClick(dialog_->Btn_StartScan, Qt::LeftButton);
    if (dialog_->Current_View() != TFHART_Scan::View_Waiting)
        return false;
    return QTest::qWaitFor([this] { return dialog_->Current_View() != TFHART_Scan::View_Waiting; },
                           30000);
}

// Opens the device-count popup and checks that it scrolls instead of showing all 64 entries.
void Test_Scan_Dialog::Num_Devices_Opens_A_Short_List() {
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    QComboBox* count = dialog_->CB_Discovery_NumDevs;
    count->showPopup();
    QAbstractItemView* list = count->view();
    QTRY_VERIFY(list->isVisible());
    // A dozen rows or so that scroll, not 64 rows as tall as the screen.
    QVERIFY(count->maxVisibleItems() < 20);
    // The popup window may be at most two rows taller than its visible rows. A scroll range above
    // zero shows that not every entry fits.
    QVERIFY2(list->window()->height() <= (count->maxVisibleItems() + 2) * list->sizeHintForRow(0),
             qPrintable(QString::number(list->window()->height())));
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    count->hidePopup();
}

// Defaults before any scan: the address box reads 192 … 107, 64 entries from "01", "64" selected,
// only Start Scan visible, and a one-row result model.
void Test_Scan_Dialog::Defaults_And_Texts() {
    QCOMPARE(dialog_->windowTitle(), "HART Scan");
    QCOMPARE(dialog_->L_SW_Desc->text(), "Scan & Decode HART Network");
    QCOMPARE(dialog_->E_Discovery_IP[0]->text(), "192");
    QCOMPARE(dialog_->E_Discovery_IP[3]->text(), "107");
    QCOMPARE(dialog_->CB_Discovery_NumDevs->count(), 64);
    QCOMPARE(dialog_->CB_Discovery_NumDevs->itemText(0), "01");
    QCOMPARE(dialog_->CB_Discovery_NumDevs->currentText(), "64");
    QCOMPARE(dialog_->Btn_SelectAll->text(), "Select All");
    QCOMPARE(dialog_->Btn_StartScan->toolTip(), state_.Text(1616));
    QCOMPARE(Visible_Buttons(*dialog_), QStringList{"Btn_StartScan"});
    QCOMPARE(dialog_->Model().rowCount(), 1);
    // Replacing text 1615 and calling Set_Lang shows that the button text is read from the string
    // table each time.
    state_.String_Table.Set(1615, QStringLiteral("Avvia"));
    dialog_->Set_Lang();
    QCOMPARE(dialog_->Btn_StartScan->text(), "Avvia");
}

// A '.' typed in an address box is not inserted. In the first box it moves focus to the next box;
// in the last box the text keeps its default "107".
void Test_Scan_Dialog::Dot_Key_Moves_To_The_Next_Box() {
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    QLineEdit* first = dialog_->E_Discovery_IP[0];
    first->setFocus();
    first->setText(QStringLiteral("10"));
    QTest::keyClick(first, '.');
    QCOMPARE(first->text(), "10");
    QTRY_COMPARE(QApplication::focusWidget(), dialog_->E_Discovery_IP[1]);
    QLineEdit* last = dialog_->E_Discovery_IP[3];
    last->setFocus();
    QTest::keyClick(last, '.');
    QCOMPARE(last->text(), "107");
}

// The default simulator reports three devices with nine variables in total. The results view then
// offers OK, Cancel, Scan Again and both selection buttons.
void Test_Scan_Dialog::Scan_Lists_The_Plant() {
    Converter_Sim sim;
    QVERIFY(sim.Start());
    QVERIFY(Scan_With(sim));
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Results);
    QCOMPARE(dialog_->Num_Devices(), 3);
    QCOMPARE(Visible_Buttons(*dialog_), (QStringList{"Btn_Cancel", "Btn_OK", "Btn_ScanAgain",
                                                     "Btn_SelectAll", "Btn_UnSelectAll"}));
    const hart::Scan_Result_Model& model = dialog_->Model();
    QCOMPARE(model.rowCount(), 9);
    QCOMPARE(model.index(0, 2).data().toString(), "0x261A0012AB");
    // Listed variables start ticked; UnSelectAll and SelectAll below move the selection between 0
    // and all 9.
    QCOMPARE(model.index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Three rows of the first device, then the second device in the other shade.
    QCOMPARE(model.index(2, 0).data(hart::Scan_Result_Model::Shade_Role).toInt(), 0);
    QCOMPARE(model.index(3, 0).data(hart::Scan_Result_Model::Shade_Role).toInt(), 1);
    QTest::mouseClick(dialog_->Btn_UnSelectAll, Qt::LeftButton);
    QVERIFY(model.Selected().isEmpty());
    QTest::mouseClick(dialog_->Btn_SelectAll, Qt::LeftButton);
    // After SelectAll all nine rows are selected, and OK accepts the dialog with both counts kept.
    QCOMPARE(model.Selected().size(), 9);
    QTest::mouseClick(dialog_->Btn_OK, Qt::LeftButton);
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    // Still readable once closed.
    QCOMPARE(dialog_->Num_Devices(), 3);
    QCOMPARE(dialog_->Model().Selected().size(), 9);
}

// Each row names a simulator fault, the text id of the failure, the text id of the failing phase,
// and the scan's bound in milliseconds.
void Test_Scan_Dialog::Failed_Scan_Offers_Scan_Again_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("bound_ms"); // how long the scan may take
    const int bound = hart::Scan_Timing().Bound_Ms;
    QTest::newRow("no answer") << "--silent" << 1626 << 1645 << bound;
    // A search that never ends: the scan's bound ends it, while it polls the status.
    QTest::newRow("endless search") << "--endless-search" << 1637 << 1646 << 1000;
    QTest::newRow("bad record") << "--wrong-header" << 1639 << 1647 << bound; // device 0
}

void Test_Scan_Dialog::Failed_Scan_Offers_Scan_Again() {
    QFETCH(QString, fault);
    QFETCH(int, failure);
    QFETCH(int, phase);
    QFETCH(int, bound_ms);
    // Only the 1647 phase text takes an argument, the device number, filled here with 0.
    const QString phase_text = phase == 1647 ? state_.Text(phase).arg(0) : state_.Text(phase);
    Converter_Sim sim;
    QVERIFY(sim.Start({fault}));
    dialog_->Options.timing.Bound_Ms = bound_ms;
    // With a 1 ms tick, reply timeout and pause become 100 ms each, so the silent and wrong-header
    // cases fail quickly.
    QVERIFY(Scan_With(sim, 1));
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Failed);
    QCOMPARE(dialog_->L_Discovery_Result->text(), "Search Finish with Errors");
    QCOMPARE(Visible_Buttons(*dialog_), QStringList{"Btn_ScanAgain"});
    // The reason, not a stale "Waiting...": the phase that failed, and what to check.
    QVERIFY(!dialog_->L_Wait->isVisibleTo(dialog_));
    QVERIFY(!dialog_->L_Elapsed->isVisibleTo(dialog_));
    QVERIFY(dialog_->L_Failed_Phase->isVisibleTo(dialog_));
    QCOMPARE(dialog_->L_Failed_Phase->text(), state_.Text(failure));
    QVERIFY(dialog_->L_Failed_Advice->isVisibleTo(dialog_));
    // The advice is the phase text, a newline, then text 1648 filled with the address and the
    // simulator's port.
    QCOMPARE(dialog_->L_Failed_Advice->text(),
             phase_text + u'\n' + state_.Text(1648).arg("127.0.0.1", QString::number(sim.Port())));
    // A failed scan leaves the result model at its single starting row.
    QCOMPARE(dialog_->Model().rowCount(), 1);
    QTest::mouseClick(dialog_->Btn_ScanAgain, Qt::LeftButton);
    // Scan Again goes back to the parameter view, where Start Scan is again the only button.
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Parameters);
    QCOMPARE(Visible_Buttons(*dialog_), QStringList{"Btn_StartScan"});
}

// A converter that never answers keeps the scan waiting: the user sees how long it has waited
// and the longest the scan may take before it ends by itself.
void Test_Scan_Dialog::Waiting_Shows_The_Time_Against_The_Bound() {
    // A silent converter keeps the dialog waiting, so the elapsed label can be checked against a
    // controlled clock.
    Converter_Sim sim;
    QVERIFY(sim.Start({"--silent"}));
    qint64 now = 0;
    // The injected clock replaces wall time, so the label depends only on `now`. A 1 ms refresh
    // lets QTRY pick up the change at once.
    dialog_->Clock = [&now] { return now; };
    dialog_->Elapsed_Refresh_Ms = 1;
    dialog_->Options.port = sim.Port();
    dialog_->Options.tick_ms = 1;
    // A one-hour reply timeout keeps the silent converter from ending the scan during the test.
    dialog_->Options.timing.Reply_Timeout_Ms = 60 * 60 * 1000; // waits for the first reply
    dialog_->FormShow();
    dialog_->show();
    const QStringList octets{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        dialog_->E_Discovery_IP[size_t(i)]->setText(octets[i]);
    QTest::mouseClick(dialog_->Btn_StartScan, Qt::LeftButton);
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Waiting);
    QVERIFY(dialog_->L_Elapsed->isVisibleTo(dialog_));
    // The scan's own bound, ten minutes unless shortened.
    QCOMPARE(dialog_->L_Elapsed->text(), state_.Text(1644).arg("0:00", "10:00"));
    // 65 000 ms is 1 minute 5 seconds, shown as "1:05" against the unchanged "10:00" bound.
    now = 65 * 1000;
    QTRY_COMPARE(dialog_->L_Elapsed->text(), state_.Text(1644).arg("1:05", "10:00"));
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Waiting);
    dialog_->close();
}

// --polls 1000 keeps the simulator answering status polls for a long time, so closing lands in the
// middle of the scan.
void Test_Scan_Dialog::Closing_Mid_Scan_Stops_It() {
    Converter_Sim sim;
    QVERIFY(sim.Start({"--polls", "1000"}));
    dialog_->Options.port = sim.Port();
    dialog_->Options.tick_ms = 1;
    dialog_->Options.timing = {100, 100};
    dialog_->FormShow();
    dialog_->show();
    dialog_->E_Discovery_IP[0]->setText(QStringLiteral("127"));
    dialog_->E_Discovery_IP[1]->setText(QStringLiteral("0"));
    dialog_->E_Discovery_IP[2]->setText(QStringLiteral("0"));
    dialog_->E_Discovery_IP[3]->setText(QStringLiteral("1"));
    QTest::mouseClick(dialog_->Btn_StartScan, Qt::LeftButton);
    // Waiting for two F_TEST requests makes sure the status-polling stage has started before the
    // close.
    QTRY_VERIFY_WITH_TIMEOUT(sim.Requests().count("F_TEST") >= 2, 20000);
    // A QPointer clears itself when its object is destroyed, which shows whether closing deleted
    // the poller.
    const QPointer<QObject> poller = dialog_->Scan_Poller();
    QVERIFY(poller);
    dialog_->close();
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    // The poller, with the timer of its polls, is gone: no status poll can follow.
    QVERIFY(poller.isNull());
    QVERIFY(dialog_->Scan_Poller().isNull());
    // Closing rejects the dialog but leaves the view on View_Waiting; only the poller is torn
    // down.
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Waiting);
}

// While waiting, Stop is the only visible button and its text is id 1698.
void Test_Scan_Dialog::Stop_Ends_The_Scan_And_Offers_Another() {
    Converter_Sim sim;
    QVERIFY(sim.Start({"--polls", "1000"}));
    dialog_->Options.port = sim.Port();
    dialog_->Options.tick_ms = 1;
    dialog_->FormShow();
    dialog_->show();
    const QStringList octets{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        dialog_->E_Discovery_IP[size_t(i)]->setText(octets[i]);
    QTest::mouseClick(dialog_->Btn_StartScan, Qt::LeftButton);
    QCOMPARE(Visible_Buttons(*dialog_), QStringList{"Btn_Stop"});
    QCOMPARE(dialog_->Btn_Stop->text(), state_.Text(1698));
    QTRY_VERIFY_WITH_TIMEOUT(sim.Requests().count("F_TEST") >= 2, 20000);
    const QPointer<QObject> poller = dialog_->Scan_Poller();
    QVERIFY(poller);
    QTest::mouseClick(dialog_->Btn_Stop, Qt::LeftButton);
    // Stop returns to the parameter view and keeps the dialog open.
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Parameters);
    QVERIFY(dialog_->isVisible());
    // The stopped scan's poller is gone (no status poll can follow); a fresh one waits.
    QVERIFY(poller.isNull());
    // A new poller exists at once, so a later Start Scan has one to use.
    QVERIFY(dialog_->Scan_Poller());

    // Start Scan runs a new scan: a new search request reaches the converter.
    const qsizetype searches = sim.Requests().count("F_FULL_64");
    QTest::mouseClick(dialog_->Btn_StartScan, Qt::LeftButton);
    QCOMPARE(dialog_->Current_View(), TFHART_Scan::View_Waiting);
    QTRY_VERIFY_WITH_TIMEOUT(sim.Requests().count("F_FULL_64") > searches, 20000);
    dialog_->close();
}

// Fills the results view with one record of two variables without scanning, then checks the size.
void Test_Scan_Dialog::Fits_A_Small_Screen() {
    dialog_->FormShow();
    dialog_->Show_Vars({Record("TT-101", {246, 247})}, 1);
    dialog_->Show_Form(TFHART_Scan::View_Results);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_));
    const QRect screen = dialog_->screen()->availableGeometry();
    // The whole dialog must fit the screen's available geometry, and OK, Cancel and Scan Again
    // must lie inside the dialog.
    QVERIFY2(dialog_->width() <= screen.width() && dialog_->height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(dialog_->width()).arg(dialog_->height())));
    for (QPushButton* button : {dialog_->Btn_OK, dialog_->Btn_Cancel, dialog_->Btn_ScanAgain})
        QVERIFY(dialog_->rect().contains(button->geometry()));
    dialog_->close();
}

namespace {

/// A HART variables dialog on a temporary project, whose scan dialog answers OK after
/// listing the variables of @p records, without a network.
struct Hand_Over {
    // dir keeps the files for the object's lifetime; the state's paths below point into it.
    QTemporaryDir dir;
    app::Session_State state;
    Scripted_Prompt prompt;
    // The dialog is declared after state and prompt, so it is destroyed before the objects it was
    // given.
    std::unique_ptr<hart::TFHARTVariables> dialog;

    Hand_Over() {
        // The file paths are set before the dialog is constructed, so the dialog is built on the
        // temporary project.
        state.HART_Variables_File = dir.filePath(QStringLiteral("HART_Variables.xml"));
        state.ParGen_File = dir.filePath(QStringLiteral("ParGen.xml"));
        dialog = std::make_unique<hart::TFHARTVariables>(project::Editor_Context{state, prompt});
    }

    /// Lists @p records in the scan dialog as a successful scan does, then imports.
    void Import(const QList<hart::Device_Record>& records, bool tick = true) {
        // The device count passed is the number of records. A tick of false clears the selection
        // instead of selecting all.
        dialog->Scan_Dialog->Show_Vars(records, int(records.size()));
        dialog->Scan_Dialog->Btn_SelectAllClick(tick);
        // Passing Accepted makes the variables dialog import as if the scan dialog had closed with
        // OK.
        dialog->Import_Scan(QDialog::Accepted);
    }

    // Row i gets address i + 1 as text and type "Command", so row 1 reads "2" unless an import
    // overwrites it.
    void Fill_Rows(int count) {
        QList<hart::HART_Variable_Row> rows;
        for (int row = 0; row < count; ++row) {
            hart::HART_Variable_Row filled;
            filled.Device_Address = QString::number(row + 1);
            filled.Var_Cmd_Type = QStringLiteral("Command");
            rows << filled;
        }
        dialog->Model().Set_Rows(rows);
    }

    // Reads the edit text, which for a text column is its stored value.
    QString Cell(int row, int column) const {
        return dialog->Model().index(row, column).data(Qt::EditRole).toString();
    }
};

} // namespace

// Answering No appends after the two filled rows, starting at index 2; Yes starts at row 0.
void Test_Scan_Dialog::Import_Fills_Rows_By_The_Overwrite_Answer_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("first_row");
    QTest::newRow("No: rows 3 to 5") << false << 2;
    QTest::newRow("Yes: rows 1 to 3") << true << 0;
}

void Test_Scan_Dialog::Import_Fills_Rows_By_The_Overwrite_Answer() {
    QFETCH(bool, overwrite);
    QFETCH(int, first_row);
    Hand_Over hand_over;
    hand_over.Fill_Rows(2);
    hand_over.prompt.answers = {overwrite};
    // Entries 246, 247 and 248 become three rows from first_row on. The entry with code 0 gives no
    // row, so first_row + 3 stays empty.
    hand_over.Import({Record("TT-101", {0, 246, 247}), Record("PT-201", {248})});
    // Exactly one question is asked: whether to overwrite.
    QCOMPARE(hand_over.prompt.questions,
             QStringList{"Do you want to overwrite the existing variables?"});
    hart::HART_Variables_Model& model = hand_over.dialog->Model();
    QCOMPARE(hand_over.Cell(first_row, Col::Col_Device_Address), "0x261A0012AB");
    QCOMPARE(hand_over.Cell(first_row, Col::Col_Var_Cmd_Number), "246");
    QCOMPARE(hand_over.Cell(first_row + 2, Col::Col_Var_Cmd_Number), "248");
    QCOMPARE(hand_over.Cell(first_row + 2, Col::Col_Mnemonic), "PT-201 - Tertiary Variable");
    QCOMPARE(hand_over.Cell(first_row + 3, Col::Col_Device_Address), "");
    // Row 1 holds the imported 247 variable on overwrite, or keeps the filled address "2"
    // otherwise.
    QCOMPARE(hand_over.Cell(1, Col::Col_Device_Address), overwrite ? "0x261A0012AB" : "2");
    // Imported rows poll variables: Params read-only, Swap and Operations editable.
    QVERIFY(model.Is_Read_Only(first_row, Col::Col_Params));
    QVERIFY(!model.Is_Read_Only(first_row, Col::Col_Swap));
    QVERIFY(!model.Is_Read_Only(first_row, Col::Col_Operations));
    // All three variables fit, so no information message is shown.
    QVERIFY(hand_over.prompt.informations.isEmpty());
}

// Only OK after a kept import writes objects. Undoing the import or cancelling first leaves the
// file with none.
void Test_Scan_Dialog::Objects_Are_Saved_With_The_Table_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("objects");
    QTest::newRow("OK saves both files") << "ok" << 2;
    QTest::newRow("the import undone, OK saves no object") << "undo" << 0;
    QTest::newRow("Cancel drops both") << "cancel" << 0;
}

// The import with "Create BACnet objects" is one step of the table's history; its objects wait
// for OK.
void Test_Scan_Dialog::Objects_Are_Saved_With_The_Table() {
    QFETCH(QString, then);
    QFETCH(int, objects);
    Hand_Over hand_over;
    // The project folder and slave file are set so that the object maker writes into the temporary
    // directory.
    hand_over.state.Project_Folder = hand_over.dir.path();
    hand_over.state.BACnet_Slave_File = hand_over.dir.filePath(QStringLiteral("BACnet_Slave.xml"));
    data_area::Project_Scan_Objects maker(hand_over.state);
    hart::TFHARTVariables& dialog = *hand_over.dialog;
    dialog.Set_Scan_Objects_Maker(&maker);
    QVERIFY(dialog.FormShow());
    // "Create BACnet objects" starts unticked and is turned on here.
    QVERIFY(!dialog.Scan_Dialog->CB_Create_Objects->isChecked());
    dialog.Scan_Dialog->CB_Create_Objects->setChecked(true);
    hand_over.prompt.answers = {false, true}; // keep the rows; then leave with Cancel
    hand_over.Import({Record("TT-101", {246, 247})});
    // The two imported rows get positions 0 and 4, and the second row shows a timeout of 1000.
    QCOMPARE(hand_over.Cell(0, Col::Col_Position), "0");
    QCOMPARE(hand_over.Cell(1, Col::Col_Position), "4");
    QCOMPARE(hand_over.Cell(1, Col::Col_TimeOut), "1000");
    // The import alone writes no slave file; objects wait for Btn_OKClick.
    QVERIFY(!QFile::exists(hand_over.state.BACnet_Slave_File));
    if (then == QLatin1String("undo"))
        QVERIFY(dialog.Sheet->History().Undo());
    if (then == QLatin1String("cancel")) {
        // reject drops the pending work, and FormShow reopens the dialog before OK is pressed.
        dialog.reject();
        QVERIFY(dialog.FormShow());
    }
    dialog.Btn_OKClick();
    QVERIFY2(hand_over.prompt.errors.isEmpty(), qPrintable(hand_over.prompt.errors.join(u'\n')));
    lang::String_Table texts;
    // The slave file is read back, and its first table must hold the expected number of objects.
    const bacnet::BACnet_Access_Load load =
        bacnet::Load_BACnet_Access(hand_over.state.BACnet_Slave_File, 2000, texts);
    QCOMPARE(load.tables[0].size(), objects);
    if (objects == 0)
        return;
    // Object mnemonics are the device name followed by " PV" and " SV".
    QCOMPARE(load.tables[0][0].Mnemonic, "TT-101 PV");
    QCOMPARE(load.tables[0][1].Mnemonic, "TT-101 SV");
    QCOMPARE(load.tables[0][1].Position, "4");
    QCOMPARE(load.tables[0][1].Eng_Unit, "62");
    QCOMPARE(hand_over.prompt.informations,
             QStringList{"2 BACnet objects were added to the read table of the BACnet access."});
}

// Four imports that bring nothing: all variables unselected, records whose codes list no variable,
// a Cancel, and zero devices.
void Test_Scan_Dialog::Import_Of_Nothing_Asks_Nothing() {
    Hand_Over hand_over;
    hand_over.Fill_Rows(2);
    hand_over.Import({Record("TT-101", {246, 247})}, false); // Unselect All, then OK
    hand_over.Import({Record("TT-101", {0, 1})});            // nothing listed
    hand_over.dialog->Scan_Dialog->Show_Vars({Record("TT-101", {246})}, 1);
    hand_over.dialog->Import_Scan(QDialog::Rejected); // Cancel
    hand_over.dialog->Scan_Dialog->Show_Vars({}, 0);
    hand_over.dialog->Import_Scan(QDialog::Accepted); // no devices
    // None of them asks to overwrite, and row 2, the first free row, stays empty.
    QVERIFY(hand_over.prompt.questions.isEmpty());
    QCOMPARE(hand_over.Cell(2, Col::Col_Device_Address), "");
}

// With 99 rows filled, only the first of three variables fits, at index 99.
void Test_Scan_Dialog::Import_Past_Row_100_Tells_What_Was_Left() {
    Hand_Over hand_over;
    hand_over.Fill_Rows(99);
    hand_over.Import({Record("TT-101", {246, 247, 248})});
    QCOMPARE(hand_over.Cell(99, Col::Col_Var_Cmd_Number), "246");
    // The two left over are reported as text 1254 followed by the count "2".
    QCOMPARE(hand_over.prompt.informations,
             QStringList{hand_over.state.Text(1254) + QStringLiteral("2")});
}

// The Scan button reads the converter address from ParGen, runs the modal scan dialog, then
// imports the chosen variables.
void Test_Scan_Dialog::Scan_Button_Reads_Address_Then_Imports() {
    Converter_Sim sim;
    QVERIFY(sim.Start());
    Hand_Over hand_over;
    QVERIFY(hand_over.dialog->Btn_Scan->isEnabled());
    QCOMPARE(hand_over.dialog->Btn_Scan->toolTip(), hand_over.state.Text(1255));
    // BACnet/IP: the converter takes the BACnet/IP address; the Ethernet one is not its own.
    QVERIFY(Write_Test_File(hand_over.state.ParGen_File,
                            "<Par_Gen><Ethernet_IP1>10</Ethernet_IP1><BACnet_Type>0</BACnet_Type>"
                            "<BACnet_IP1>127</BACnet_IP1><BACnet_IP2>0</BACnet_IP2>"
                            "<BACnet_IP3>0</BACnet_IP3><BACnet_IP4>1</BACnet_IP4></Par_Gen>"));
    TFHART_Scan* scan = hand_over.dialog->Scan_Dialog;
    scan->Options.port = sim.Port();
    scan->Options.tick_ms = 2;
    scan->Options.timing = {200, 200};
    hand_over.prompt.answers = {true};
    bool clicked_ok = false;
    // Drive the modal scan dialog as a user would: Start Scan, wait for the list, OK.
    QTimer::singleShot(0, scan, [scan] { scan->Btn_StartScan->click(); });
    QTimer poll;
    // Polls every 20 ms and clicks OK the first time results appear. The flag stops a second
    // click.
    connect(&poll, &QTimer::timeout, scan, [&] {
        if (scan->Current_View() == TFHART_Scan::View_Results && !clicked_ok) {
            clicked_ok = true;
            scan->Btn_OK->click();
        }
    });
    poll.start(20);
    // A 30 s reject guards against a scan that never ends, so the modal call always returns.
    QTimer::singleShot(30000, scan, &QDialog::reject);
    // This call runs the modal scan dialog, so the timers above must be set up before it.
    hand_over.dialog->Btn_ScanClick();
    QVERIFY(clicked_ok);
    // The first request is the full search, sent to the BACnet/IP address from ParGen.
    QCOMPARE(sim.Requests().first(), "F_FULL_64");
    QCOMPARE(hand_over.Cell(0, Col::Col_Device_Address), "0x261A0012AB");
    // The default simulator's nine variables fill rows 0 to 8, and row 9 stays empty.
    QCOMPARE(hand_over.Cell(8, Col::Col_Var_Cmd_Number), "249");
    QCOMPARE(hand_over.Cell(9, Col::Col_Device_Address), "");
    // The mnemonic joins the device's long name with the variable's description.
    QCOMPARE(hand_over.Cell(0, Col::Col_Mnemonic), "TT-101 REACTOR INLET TEMP - Primary Variable");
}

QTEST_MAIN(Test_Scan_Dialog)
#include "test_scan_dialog.moc"
