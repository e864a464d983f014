/*
 * Drives the communication-settings dialog through its real widgets. It covers loading defaults or
 * a project's ParGen.xml, retitling panels on a language change, showing and enabling rows by
 * BACnet type and cable DHCP, moving focus with the dot key, lower-casing device names, asking
 * before discarding edits, validating and saving on OK, wheel scrolling, fold and tab order. Each
 * test builds a Fixture, whose Session_State points at a fresh temporary project folder and whose
 * Scripted_Prompt records errors and questions and hands back queued answers. Files are written
 * before Show, which loads them, and are read back afterwards to prove what OK or Cancel did on
 * disk.
 */
#include "app/main_window.h"
#include "app/settings.h"
#include "comm/category_panel.h"
#include "comm/pargen_dialog.h"
#include "comm/pargen_validation.h"
#include "lang/language_events.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using R = comm::ParGen_Record;
using P = comm::ParGen_Panel;

/// A dialog on a project folder of its own, shown (not modal) so focus and visibility are real.
struct Fixture {
    // Removed with its contents when the fixture is destroyed, so every test starts on an empty
    // project folder and no file carries over to the next test.
    QTemporaryDir dir;
    app::Session_State state;
    Scripted_Prompt prompt;
    // Declared last so it is destroyed first, before the state, prompt and folder it was built
    // from.
    std::unique_ptr<comm::TFParGen> dialog;

    Fixture() {
        state.SW_Code = QStringLiteral("VX20417");
        state.Project_Folder = dir.path();
        // The file does not exist yet: tests that need content write it before Show, and the rest
        // see the dialog's defaults.
        state.ParGen_File = dir.filePath("ParGen.xml");
        // Built after state is filled, so the dialog sees the temporary folder and file path from
        // the start.
        dialog = std::make_unique<comm::TFParGen>(project::Editor_Context{state, prompt});
    }

    // Loads the file through FormShow and shows the dialog only if that succeeds. Waiting for the
    // window to be exposed makes isVisible, geometry and focus real for the checks that follow.
    // Returns false if the load failed or the window never appeared.
    bool Show() {
        QString error;
        if (!dialog->FormShow(error))
            return false;
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get());
    }

    // Raw bytes on disk, compared byte for byte to prove that Cancel or a refused OK left the file
    // as it was.
    QByteArray File() const { return Read_Test_File(state.ParGen_File); }
};

} // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class Test_ParGen_Dialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With no ParGen.xml the controls must hold a default record, and Is_Change must stay false
    // because loading is not an edit. Panel titles carry their numbers 1 to 5, and the WiFi DHCP
    // check box starts disabled.
    void shows_defaults_without_a_file() {
        Fixture f;
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        // Reading every control back must give exactly a default-constructed record, so no control
        // alters a value on its way in.
        QCOMPARE(d.Controls_To_Record(), comm::ParGen_Record());
        // The octet boxes of one address come as an indexable list, with [0] the first octet.
        QCOMPARE(d.Address_Boxes(&R::Eth_Conn_Primary_DNS)[0]->text(), QStringLiteral("8"));
        QCOMPARE(d.Drop_Down(&R::HART_Master_Address)->currentText(),
                 QStringLiteral("Primary Master"));
        QCOMPARE(d.Drop_Down(&R::BACnet_Ser_Baudrate)->currentText(), QStringLiteral("57600"));
        QVERIFY(!d.Is_Change);
        QCOMPARE(d.windowTitle(), QStringLiteral("Set Communication"));
        QCOMPARE(d.Panel(P::Ethernet_Connection)->Title(),
                 QStringLiteral("1. Ethernet Connection"));
        QCOMPARE(d.Panel(P::HART_Master)->Title(), QStringLiteral("2. HART Master"));
        QCOMPARE(d.Panel(P::BACnet_Slave)->Title(), QStringLiteral("3. BACnet Slave"));
        QCOMPARE(d.Panel(P::Web_Pages)->Title(), QStringLiteral("4. Web Pages"));
        QCOMPARE(d.Panel(P::Ethernet)->Title(), QStringLiteral("5. Ethernet"));
        QCOMPARE(d.Check_Box(&R::Eth_Conn_DHCP_Cable)->text(),
                 QStringLiteral("Obtain an IP Address Automatically (DHCP for Cable Connection)"));
        QCOMPARE(d.Text_Box(&R::BACnet_PORT)->toolTip(),
                 QStringLiteral("Insert the Ethernet Port for the BACnet, default port is 47808"));
        QCOMPARE(d.Btn_OK->text(), QStringLiteral("OK"));
        QVERIFY(!d.Check_Box(&R::Eth_Conn_DHCP_WiFi)->isEnabled());
    }

    // Texts are put into the string table under the ids the panels read, then a language change is
    // broadcast. The titles must rebuild with their number prefixes kept.
    void panel_titles_follow_a_language_change() {
        Fixture f;
        const QList<std::pair<int, QString>> texts{{919, "Connessione Ethernet"},
                                                   {406, "HART Master"},
                                                   {725, "BACnet Slave"},
                                                   {913, "Pagine Web"},
                                                   {438, "Rete"}};
        for (const auto& [id, text] : texts)
            f.state.String_Table.Set(id, text);
        // The dialog has only been constructed and never shown, so it must already be listening
        // for language changes at this point.
        lang::Language_Changes().Notify();
        comm::TFParGen& d = *f.dialog;
        QCOMPARE(QStringList({d.Panel(P::Ethernet_Connection)->Title(),
                              d.Panel(P::HART_Master)->Title(), d.Panel(P::BACnet_Slave)->Title(),
                              d.Panel(P::Web_Pages)->Title(), d.Panel(P::Ethernet)->Title()}),
                 QStringList({"1. Connessione Ethernet", "2. HART Master", "3. BACnet Slave",
                              "4. Pagine Web", "5. Rete"}));
    }

    // Each row gives an edit's object name and the maxLength it must carry. The two web-page
    // fields both stop at 8 characters.
    void length_limits_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("limit");
        QTest::newRow("host name") << "E_EthConn_Device_Name" << 31;
        QTest::newRow("diagnostic") << "E_HART_Master_Diagnostic" << 8;
        QTest::newRow("ip name") << "E_BACnet_IP_Slave_Device_Name" << 15;
        QTest::newRow("ms/tp name") << "E_BACnet_MSTP_Slave_Device_Name" << 15;
        QTest::newRow("max master") << "E_BACnet_MSTP_Slave_Max_Master" << 15;
        QTest::newRow("instance") << "E_BACnet_MSTP_Slave_Device_Instance" << 15;
        QTest::newRow("user") << "E_WebPages_User" << 8;
        QTest::newRow("password") << "E_WebPages_Password" << 8;
    }

    void length_limits() {
        QFETCH(QString, control);
        Fixture f;
        // Found by object name, so renaming an edit fails the QVERIFY below instead of crashing
        // the test.
        auto* edit = f.dialog->findChild<QLineEdit*>(control);
        QVERIFY(edit);
        QTEST(edit->maxLength(), "limit");
        // The password edit is expected to echo its text plainly, like every other edit in the
        // table.
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    }

    // A malformed file must keep the dialog from opening. The test expects exactly one error
    // naming the file, a rejected result with no window shown, and the broken bytes unchanged on
    // disk.
    void unreadable_file_keeps_the_dialog_closed() {
        Fixture f;
        // BACnet_PORT is opened and never closed, so the XML cannot parse.
        const QByteArray broken = "<Par_Gen><BACnet_PORT>1</Par_Gen>";
        QVERIFY(Write_Test_File(f.state.ParGen_File, broken));
        QCOMPARE(f.dialog->Show_For_Active_Project(), int(QDialog::Rejected));
        QCOMPARE(f.prompt.errors.size(), 1);
        QVERIFY2(f.prompt.errors[0].contains("ParGen.xml"), qPrintable(f.prompt.errors[0]));
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.File(), broken);
    }

    // BACnet type index 0 shows the IP rows and hides panel 5. Index 1 swaps in the serial rows
    // and shows the Ethernet panel. Ticking cable DHCP then disables panel 5's address boxes and
    // its gateway check box. Back on type 0 with DHCP still ticked, the BACnet mask boxes stay
    // disabled while its gateway check box and port remain editable.
    void layout_follows_type_and_dhcp() {
        Fixture f;
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        QVERIFY(d.Text_Box(&R::BACnet_PORT)->isVisible());
        QVERIFY(!d.Text_Box(&R::BACnet_Ser_Network)->isVisible());
        QVERIFY(!d.Panel(P::Ethernet)->isVisible());

        // Setting the index from code must already mark the dialog changed, so this path raises
        // the same change flag as a user's choice.
        d.Drop_Down(&R::BACnet_Type)->setCurrentIndex(1);
        QVERIFY(d.Is_Change);
        QVERIFY(!d.Text_Box(&R::BACnet_PORT)->isVisible());
        QVERIFY(d.Text_Box(&R::BACnet_Ser_Network)->isVisible());
        QVERIFY(d.Panel(P::Ethernet)->isVisible());
        QVERIFY(d.Address_Boxes(&R::Ethernet_IP)[0]->isEnabled());

        // A real click at the box's centre, so the toggle reaches the dialog the way a user's
        // click does.
        QTest::mouseClick(d.Check_Box(&R::Eth_Conn_DHCP_Cable), Qt::LeftButton, {},
                          d.Check_Box(&R::Eth_Conn_DHCP_Cable)->rect().center());
        QVERIFY(d.Check_Box(&R::Eth_Conn_DHCP_Cable)->isChecked());
        QVERIFY(!d.Address_Boxes(&R::Ethernet_IP)[0]->isEnabled());
        QVERIFY(!d.Address_Boxes(&R::Ethernet_GAT)[3]->isEnabled());
        QVERIFY(!d.Check_Box(&R::Ethernet_EN_GAT)->isEnabled());

        d.Drop_Down(&R::BACnet_Type)->setCurrentIndex(0);
        QVERIFY(!d.Address_Boxes(&R::BACnet_SM)[2]->isEnabled());
        QVERIFY(d.Check_Box(&R::BACnet_EN_GAT)->isEnabled());
        QVERIFY(d.Text_Box(&R::BACnet_PORT)->isEnabled());
        QVERIFY(!d.Panel(P::Ethernet)->isVisible());
        // The gateway check boxes enable nothing.
        QVERIFY(d.Text_Box(&R::BACnet_DEV_IDE)->isEnabled());
    }

    // Columns: MS/TP type (which shows panel 5), cable DHCP, the box that receives '.', and the
    // box that must hold focus afterwards. The fourth octet of a mask moves on to the gateway's
    // first octet. The last box of a chain keeps focus. Under DHCP the primary DNS octets still
    // advance.
    void dot_key_moves_along_the_chain_data() {
        QTest::addColumn<bool>("mstp");
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("primary dns 4 to secondary 1") << false << false << "E_EthConn_Pri_DNS_IP4"
                                                      << "E_EthConn_Sec_DNS_IP1";
        QTest::newRow("secondary dns 4 stays") << false << false << "E_EthConn_Sec_DNS_IP4"
                                               << "E_EthConn_Sec_DNS_IP4";
        QTest::newRow("ethernet ip 4 to mask 1") << true << false << "E_Ethernet_IP4"
                                                 << "E_Ethernet_SM1";
        QTest::newRow("ethernet mask 4 to gateway 1") << true << false << "E_Ethernet_SM4"
                                                      << "E_Ethernet_GAT1";
        QTest::newRow("ethernet gateway 4 stays") << true << false << "E_Ethernet_GAT4"
                                                  << "E_Ethernet_GAT4";
        QTest::newRow("bacnet ip 2 to 3") << false << false << "E_BACnet_IP_Slave_IP2"
                                          << "E_BACnet_IP_Slave_IP3";
        QTest::newRow("bacnet mask 4 to gateway 1") << false << false << "E_BACnet_IP_Slave_SM4"
                                                    << "E_BACnet_IP_Slave_GAT1";
        QTest::newRow("bacnet gateway 4 stays") << false << false << "E_BACnet_IP_Slave_GAT4"
                                                << "E_BACnet_IP_Slave_GAT4";
        QTest::newRow("dns 1 to 2 under dhcp") << false << true << "E_EthConn_Pri_DNS_IP1"
                                               << "E_EthConn_Pri_DNS_IP2";
    }

    // The dot key must move focus without typing a period into the box it leaves, and the next key
    // must land in the box focus moved to.
    void dot_key_moves_along_the_chain() {
        QFETCH(bool, mstp);
        QFETCH(bool, dhcp);
        QFETCH(QString, from);
        QFETCH(QString, to);
        Fixture f;
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        d.Drop_Down(&R::BACnet_Type)->setCurrentIndex(mstp ? 1 : 0);
        d.Check_Box(&R::Eth_Conn_DHCP_Cable)->setChecked(dhcp);
        // Rows are laid out for the chosen type and DHCP before any focus is tested.
        d.Move_GroupBoxs();
        // Widgets only take focus inside the active window, so the dialog is activated and awaited
        // before setFocus.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* box = d.findChild<QLineEdit*>(from);
        QVERIFY(box);
        box->setFocus();
        // QTRY_ polls, since the focus change is delivered through the event loop.
        QTRY_COMPARE(QApplication::focusWidget(), box);
        const QString before = box->text();
        QTest::keyClick(box, Qt::Key_Period, {}, 10);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        // The period is swallowed, so the box it left keeps its text.
        QCOMPARE(box->text(), before);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        // Only the last character is compared because the target already holds a default octet and
        // the 7 is appended to it.
        QCOMPARE(d.findChild<QLineEdit*>(to)->text().right(1), QStringLiteral("7"));
    }

    // When the next box in the chain cannot take focus, '.' must leave focus where it is and still
    // type nothing. The box keeps its default last octet, 10.
    void dot_stays_where_the_next_box_cannot_take_focus() {
        Fixture f;
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        d.Drop_Down(&R::BACnet_Type)->setCurrentIndex(1);
        d.Check_Box(&R::Eth_Conn_DHCP_Cable)->setChecked(false);
        d.Move_GroupBoxs();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Address_Boxes(&R::Ethernet_IP)[3]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), d.Address_Boxes(&R::Ethernet_IP)[3]);
        // A hand-made case: the mask boxes disabled while the address stays editable.
        for (QLineEdit* box : d.Address_Boxes(&R::Ethernet_SM))
            box->setEnabled(false);
        QTest::keyClick(d.Address_Boxes(&R::Ethernet_IP)[3], Qt::Key_Period);
        QCOMPARE(QApplication::focusWidget(), d.Address_Boxes(&R::Ethernet_IP)[3]);
        QCOMPARE(d.Address_Boxes(&R::Ethernet_IP)[3]->text(), QStringLiteral("10"));
    }

    // Both BACnet device-name edits must lower-case what is typed, with digits kept. The Ethernet
    // host name keeps the case it was given.
    void device_names_typed_in_lower_case() {
        Fixture f;
        QVERIFY(f.Show());
        for (QLineEdit* name : {f.dialog->Text_Box(&R::BACnet_NAME_STA),
                                f.dialog->Text_Box(&R::BACnet_Ser_NAME_STA)}) {
            name->clear();
            QTest::keyClicks(name, "MyDev9X");
            QCOMPARE(name->text(), QStringLiteral("mydev9x"));
        }
        QTest::keyClicks(f.dialog->Text_Box(&R::Eth_Conn_Device_Name), "Host");
        QCOMPARE(f.dialog->Text_Box(&R::Eth_Conn_Device_Name)->text(), QStringLiteral("Host"));
    }

    // On the first showing nothing has changed, so Cancel closes at once with no question and a
    // rejected result. On the second showing there is an edit: answering no keeps the dialog open
    // with the edit intact, and answering yes closes it with the file unchanged.
    void cancel_asks_only_after_a_change() {
        Fixture f;
        QVERIFY(Write_Test_File(f.state.ParGen_File, "<Par_Gen><BACnet_PORT>1234</BACnet_PORT>"
                                                     "</Par_Gen>"));
        const QByteArray original = f.File();
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton);
        QVERIFY(f.prompt.questions.isEmpty());
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));

        QVERIFY(f.Show());
        d.Drop_Down(&R::BACnet_Type)->setCurrentIndex(1);
        // The queued false answers the question the next Cancel asks.
        f.prompt.answers = {false};
        QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton);
        QCOMPARE(f.prompt.questions,
                 QStringList{QStringLiteral("Do you want to exit without saving changes?")});
        QVERIFY(d.isVisible());
        QCOMPARE(d.Drop_Down(&R::BACnet_Type)->currentIndex(), 1);

        f.prompt.answers = {true};
        QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton);
        QCOMPARE(f.prompt.questions.size(), 2);
        QVERIFY(!d.isVisible());
        QCOMPARE(f.File(), original);

        // A new showing starts from the file again.
        QVERIFY(f.Show());
        // Index 0 and the file's 1234 show that the discarded edit does not carry into the next
        // showing.
        QCOMPARE(d.Drop_Down(&R::BACnet_Type)->currentIndex(), 0);
        QCOMPARE(d.Text_Box(&R::BACnet_PORT)->text(), QStringLiteral("1234"));
    }

    // The title-bar close box and Esc ask the same question as Cancel.
    void close_box_and_esc_ask_like_cancel_data() {
        QTest::addColumn<bool>("close_box");
        QTest::newRow("close box") << true;
        QTest::newRow("Esc") << false;
    }

    // Two answers are queued, no then yes, so the first leave keeps the dialog open and the second
    // closes it. A third showing with no edits closes without adding a question.
    void close_box_and_esc_ask_like_cancel() {
        QFETCH(bool, close_box);
        Fixture f;
        QVERIFY(Write_Test_File(f.state.ParGen_File, "<Par_Gen/>"));
        const QByteArray original = f.File();
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        const auto leave = [&] {
            if (close_box)
                d.close();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        };
        // Setting text counts as a change, so the leave below has to ask.
        d.Text_Box(&R::Web_Pages_User)->setText(QStringLiteral("x"));
        f.prompt.answers = {false, true};
        leave();
        QCOMPARE(f.prompt.questions,
                 QStringList{QStringLiteral("Do you want to exit without saving changes?")});
        QVERIFY(d.isVisible());
        QCOMPARE(d.Text_Box(&R::Web_Pages_User)->text(), QStringLiteral("x"));
        leave();
        QCOMPARE(f.prompt.questions.size(), 2);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(f.File(), original);

        // Unchanged values close at once.
        QVERIFY(f.Show());
        leave();
        QVERIFY(!d.isVisible());
        QCOMPARE(f.prompt.questions.size(), 2);
    }

    // The file holds an Ethernet octet of 300 and a WiFi DHCP flag of 1. The first OK must fail on
    // that octet even though panel 5 is hidden, and must leave the file alone. After the octet is
    // corrected, OK saves even with a primary DNS octet of 999, because DNS is switched off. The
    // save writes the WiFi flag as 0, the HART address as its text and the baud rate as index 3.
    void ok_validates_then_saves() {
        Fixture f;
        QVERIFY(Write_Test_File(f.state.ParGen_File,
                                "<Par_Gen><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
                                "<Ethernet_IP1>300</Ethernet_IP1></Par_Gen>"));
        const QByteArray original = f.File();
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        // The loaded text is shown as it stands, not clamped, so only validation on OK catches it.
        QCOMPARE(d.Address_Boxes(&R::Ethernet_IP)[0]->text(), QStringLiteral("300"));
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        // Panel 5 is hidden with BACnet/IP, yet its addresses are checked.
        QCOMPARE(f.prompt.errors,
                 QStringList{QStringLiteral("Error Ethernet!! IP Address 1 must be between 0 "
                                            "and 255")});
        QVERIFY(d.isVisible());
        QCOMPARE(f.File(), original);
        // The field the message names is shown and focused, so it can be corrected.
        QVERIFY(d.Panel(P::Ethernet)->isVisible());
        // Focus is set through the event loop, so it is polled.
        QTRY_VERIFY(d.Address_Boxes(&R::Ethernet_IP)[0]->hasFocus());

        d.Address_Boxes(&R::Ethernet_IP)[0]->setText(QStringLiteral("10"));
        d.Check_Box(&R::Eth_Conn_Enable_DNS)->setChecked(false);
        d.Address_Boxes(&R::Eth_Conn_Primary_DNS)[0]->setText(QStringLiteral("999"));
        d.Drop_Down(&R::HART_Master_Address)->setCurrentIndex(1);
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        // Still one message in total: the second OK raised no new error.
        QCOMPARE(f.prompt.errors.size(), 1);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const QByteArray saved = f.File();
        QVERIFY(saved.contains("<Eth_Conn_DHCP_WiFi>0</Eth_Conn_DHCP_WiFi>"));
        // Saved exactly as typed, since DNS boxes are not validated while DNS is off.
        QVERIFY(saved.contains("<Eth_Conn_Primary_DNS1>999</Eth_Conn_Primary_DNS1>"));
        QVERIFY(saved.contains("<HART_Master_Address>Secondary Master</HART_Master_Address>"));
        QVERIFY(saved.contains("<Ethernet_IP1>10</Ethernet_IP1>"));
        // The drop-down shows 57600 by default, but the file stores the choice as its index.
        QVERIFY(saved.contains("<BACnet_Ser_Baudrate>3</BACnet_Ser_Baudrate>"));
    }

    // OK must refuse to save through a symbolic link. The test expects an error naming the native
    // path and the words "symbolic link", the dialog still open, the target's content unchanged
    // and the link still a link.
    void ok_never_writes_through_a_link() {
        Fixture f;
        // ParGen.xml is a link to another program's file: OK must not replace that file.
        const QString other = f.dir.filePath("other_program.xml");
        QVERIFY(Write_Test_File(other, "<Other><Keep>1</Keep></Other>"));
        QVERIFY(QFile::link(other, f.state.ParGen_File));
        QVERIFY(f.Show());
        QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);
        QCOMPARE(f.prompt.errors.size(), 1);
        QVERIFY2(f.prompt.errors[0].contains(QDir::toNativeSeparators(f.state.ParGen_File)) &&
                     f.prompt.errors[0].contains("symbolic link"),
                 qPrintable(f.prompt.errors[0]));
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(Read_Test_File(other), QByteArray("<Other><Keep>1</Keep></Other>"));
        QVERIFY(QFileInfo(f.state.ParGen_File).isSymLink());
    }

    // At 300 pixels high the panel group has to scroll. A wheel notch over a drop-down must scroll
    // the group instead of changing the selection, and Wheel_Scroll(120) goes back up one notch.
    void wheel_scrolls_the_panel_group_only() {
        Fixture f;
        f.dialog->resize(f.dialog->width(), 300);
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        QScrollBar* bar = d.Panel_Group->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        // Expected movement for one notch: wheel lines per notch times the bar's single step in
        // pixels.
        const int step = QApplication::wheelScrollLines() * bar->singleStep();

        QComboBox* combo = d.Drop_Down(&R::HART_Master_Retry_Limit);
        const QPointF at = combo->rect().center();
        // A y delta of -120 is one notch rolled towards the user, which scrolls down.
        QWheelEvent down(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &down);
        QCOMPARE(combo->currentIndex(), 0);
        // Capped at the maximum, where the bar stops.
        QCOMPARE(bar->value(), std::min(step, bar->maximum()));

        d.Wheel_Scroll(120);
        QCOMPARE(bar->value(), 0);

        // A touchpad's small steps add up to a notch instead of each scrolling a whole one.
        d.Wheel_Scroll(-8);
        // One call sends 8 of the 120 units in a notch. The loop adds 14 more, for 15 calls × 8 =
        // 120, exactly one notch.
        QVERIFY(bar->value() < step);
        for (int i = 1; i < 15; ++i)
            d.Wheel_Scroll(-8);
        QCOMPARE(bar->value(), std::min(step, bar->maximum()));
    }

    // A bad port sits in a collapsed panel while focus is elsewhere. The error must expand the
    // panel, focus the port and scroll it fully into the viewport.
    void validation_error_shows_the_failing_field() {
        Fixture f;
        f.dialog->resize(f.dialog->width(), 300);
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Text_Box(&R::BACnet_PORT)->setText(QStringLiteral("10000"));
        // Folded so the test proves the error unfolds it.
        d.Panel(P::BACnet_Slave)->Set_Collapsed(true);
        d.Text_Box(&R::Eth_Conn_Device_Name)->setFocus();
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        QCOMPARE(f.prompt.errors.size(), 1);
        QVERIFY(f.prompt.errors.first().startsWith(QStringLiteral("Error BACnet!! PORT")));
        QVERIFY(!d.Panel(P::BACnet_Slave)->Collapsed());
        QTRY_COMPARE(QApplication::focusWidget(), d.Text_Box(&R::BACnet_PORT));
        QWidget* viewport = d.Panel_Group->viewport();
        const QRect field(d.Text_Box(&R::BACnet_PORT)->mapTo(viewport, QPoint(0, 0)),
                          d.Text_Box(&R::BACnet_PORT)->size());
        // The whole field must lie inside the visible area, not just part of it.
        QVERIFY(viewport->rect().contains(field));
    }

    // Every failing check leads to a control of the dialog (the message names what to mend).
    void every_check_leads_to_its_control() {
        Fixture f;
        for (const comm::ParGen_Field& field : comm::ParGen_Fields()) {
            if (field.check.kind == comm::Check_Kind::None)
                continue;
            // Address fields have four consecutive message numbers, one per octet; other fields
            // have one.
            const int messages = field.octets ? 4 : 1;
            for (int i = 0; i < messages; ++i) {
                const QString name = comm::Check_Control(field.check.message + i);
                QVERIFY2(f.dialog->findChild<QLineEdit*>(name), qPrintable(name));
            }
        }
        // Spot checks of the mapping, plus a number no check uses, which maps to an empty name.
        QCOMPARE(comm::Check_Control(958), QStringLiteral("E_EthConn_Pri_DNS_IP2"));
        QCOMPARE(comm::Check_Control(793), QStringLiteral("E_BACnet_MSTP_Slave_MAC_Address"));
        QVERIFY(comm::Check_Control(1).isEmpty());
    }

    // Tab walks the fields as they stand on the screen: top to bottom, a row's caption check
    // box before the address it enables.
    void tab_follows_the_rows_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("BACnet/IP") << 0;
        QTest::newRow("BACnet MS/TP") << 1;
    }
    // Follows the focus chain from the dialog back round to itself, keeping only tab-focusable
    // widgets that are visible inside the scrolled panels. Each one must sit on a lower row, or
    // further right on the same row. The names walked so far form the failure message, so a break
    // shows where the order went wrong.
    void tab_follows_the_rows() {
        QFETCH(int, type);
        Fixture f;
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        d.Drop_Down(&R::BACnet_Type)->setCurrentIndex(type);
        // Flushes pending layout requests so positions reflect the new type before they are
        // measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Starting point before the first widget of the walk.
        QPoint last(-1, -1);
        QStringList walked;
        for (QWidget* w = d.nextInFocusChain(); w != &d; w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&d) ||
                !d.Panel_Group->widget()->isAncestorOf(w))
                continue;
            // Controls of one row are centred on one line, give or take a pixel of rounding.
            const QPoint at = w->mapTo(d.Panel_Group->widget(), w->rect().center());
            const bool next_row = at.y() > last.y() + 2;
            const bool same_row_on_right = std::abs(at.y() - last.y()) <= 2 && at.x() > last.x();
            walked << w->objectName();
            QVERIFY2(next_row || same_row_on_right, qPrintable(walked.join(u' ')));
            last = at;
        }
        // The BACnet/IP rows, or the MS/TP rows and the Ethernet panel.
        QCOMPARE(walked.size(), type == 0 ? 36 : 41);
    }

    // Resizing must keep the width fixed while the height follows.
    void fixed_width() {
        Fixture f;
        QVERIFY(f.Show());
        const int width = f.dialog->width();
        f.dialog->resize(width + 200, 500);
        QCOMPARE(f.dialog->width(), width);
        QCOMPARE(f.dialog->height(), 500);
    }

    // Starts a session in a temporary folder, points it at a project whose file holds port 4000,
    // and clicks the main window's button.
    void main_window_step_opens_the_dialog() {
        QTemporaryDir dir;
        app::Session_State state;
        app::Start_Session(state, dir.path());
        state.Project_Name = QStringLiteral("Plant");
        state.Project_Folder = dir.filePath("PROJECTS/Plant");
        state.ParGen_File = dir.filePath("PROJECTS/Plant/ParGen.xml");
        QVERIFY(Write_Test_File(state.ParGen_File, "<Par_Gen><BACnet_PORT>4000</BACnet_PORT>"
                                                   "</Par_Gen>"));
        Scripted_Prompt prompt;
        app::TFQuillonFirmWare window(state, prompt);
        QString shown_port;
        // The dialog runs modally, so this zero-delay timer, queued before the click, runs inside
        // its event loop. It reads the shown port and cancels, and only then does the click
        // return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<comm::TFParGen*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown_port = dialog->Text_Box(&R::BACnet_PORT)->text();
            dialog->Btn_Cancel->click();
        });
        window.Btn_Prm_Gen->click();
        QCOMPARE(shown_port, QStringLiteral("4000"));
        QVERIFY(prompt.errors.isEmpty());
    }

    // Collapsing a panel hides its controls, and expanding it shows them again.
    void panels_fold() {
        Fixture f;
        QVERIFY(f.Show());
        comm::TFParGen& d = *f.dialog;
        d.Panel(P::HART_Master)->Set_Collapsed(true);
        QVERIFY(!d.Drop_Down(&R::HART_Master_Address)->isVisible());
        d.Panel(P::HART_Master)->Set_Collapsed(false);
        QVERIFY(d.Drop_Down(&R::HART_Master_Address)->isVisible());
    }
};

// A full QApplication is created because these tests need real windows, focus and input.
QTEST_MAIN(Test_ParGen_Dialog)
#include "test_pargen_dialog.moc"
