// The Check Device window: the table of a checkout with its failure filter, Save to the
// project's folder, the write test asked first, the address the project gives, Stop, a
// discovery and a checkout of the virtual converter with live values, and the window following
// the open project from the main window. It runs in a network namespace of its own.

#include "app/main_window.h"
#include "app/projects.h"
#include "app/settings.h"
#include "checkout/check_device_window.h"
#include "checkout/checkout_model.h"
#include "checkout/saved_checkout.h"
#include "support/built_in_texts.h"
#include "support/modal.h"
#include "support/sample_checkout.h"
#include "support/scripted_prompt.h"
#include "support/temp_files.h"
#include "update/update_device.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

bool Copy_Demo(const QString& folder) {
    const QDir demo(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant"));
    QDir().mkpath(folder);
    for (const char* name : {"ParGen.xml", "HART_Variables.xml", "BACnet_Slave.xml"})
        if (!QFile::copy(demo.filePath(name), QDir(folder).filePath(name)))
            return false;
    return true;
}

} // namespace

class Test_Check_Device_Window : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString folder_;
    Scripted_Prompt prompt_;
    std::unique_ptr<checkout::TFCheck_Device> window_;

    bool Target_Read() const { return window_->Target().error.isEmpty(); }

private Q_SLOTS:
    void initTestCase() {
        folder_ = dir_.filePath("Demo Plant");
        QVERIFY(Copy_Demo(folder_));
    }

    void init() {
        prompt_.Clear();
        QFile::remove(checkout::Saved_Checkout_Path(folder_));
        window_ = std::make_unique<checkout::TFCheck_Device>(Built_In_Texts(), prompt_);
        window_->Show_Project(folder_, QStringLiteral("Demo Plant"));
    }

    void cleanup() { window_.reset(); }

    // The grid shows every object, or with the filter those with a failed check; the line
    // above it names the device and the counts.
    void grid_shows_the_checkout_and_filters_failures() {
        QVERIFY(!window_->Btn_Save->isEnabled());
        const checkout::Result result = Sample_Checkout();
        window_->Show_Result(result);
        QCOMPARE(window_->Grid->model()->rowCount(), 5);
        QCOMPARE(window_->L_Status->text(),
                 QStringLiteral("Device 77 \"Demo Plant\" at 127.0.0.1:47809: 4 objects, "
                                "%1 checks, 2 failed")
                     .arg(result.summary.checks));
        window_->CB_Failures_Only->click();
        QCOMPARE(window_->Grid->model()->rowCount(), 2);
        QVERIFY(window_->Grid->model()
                    ->index(0, checkout::Checkout_Model::Col_Result)
                    .data(checkout::Checkout_Model::Failed_Role)
                    .toBool());
        window_->CB_Failures_Only->click();
        QCOMPARE(window_->Grid->model()->rowCount(), 5);
        QVERIFY(window_->Btn_Save->isEnabled() && window_->Btn_Start->isEnabled());
    }

    // Save writes the checkout shown to the project's checkout.json, which reads back whole.
    void save_writes_the_checkout_the_report_reads() {
        window_->Show_Result(Sample_Checkout());
        window_->Btn_Save->click();
        QCOMPARE(prompt_.errors, QStringList());
        const QString path = checkout::Saved_Checkout_Path(folder_);
        QCOMPARE(prompt_.informations,
                 QStringList{"The checkout was saved as " + QDir::toNativeSeparators(path) + "."});
        QString error;
        const auto back = checkout::From_Json(Read_Test_File(path), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(*back, Sample_Checkout());
        // A file that cannot be replaced is told, and the saved one stays.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!window_->Save());
        QCOMPARE(prompt_.errors.size(), 1);
        QVERIFY2(prompt_.errors[0].contains(QDir::toNativeSeparators(path)),
                 qPrintable(prompt_.errors[0]));
        QVERIFY(QDir().rmdir(path));
    }

    // A checkout with nothing to check against asks nothing and starts nothing.
    void empty_address_starts_nothing() {
        window_->E_Address->clear();
        window_->Btn_Start->click();
        QVERIFY(!window_->Running());
        QCOMPARE(window_->L_Status->text(),
                 QStringLiteral("Enter the converter's address (a.b.c.d or a.b.c.d:port)."));
    }

    // Stop ends the run at once: the buttons come back, and nothing the job says afterwards
    // is shown.
    void stop_ends_the_run() {
        window_->E_Address->setText(QStringLiteral("127.0.0.1:47809"));
        window_->Btn_Start->click();
        QVERIFY(window_->Running());
        QVERIFY(window_->Btn_Stop->isEnabled() && !window_->Btn_Start->isEnabled());
        QVERIFY(window_->E_Address->isReadOnly());
        window_->Btn_Stop->click();
        QVERIFY(!window_->Running());
        QVERIFY(!window_->Btn_Stop->isEnabled() && window_->Btn_Start->isEnabled());
        QCOMPARE(window_->L_Status->text(), QStringLiteral("The checkout was stopped."));
        QTest::qWait(50);
        QCOMPARE(window_->L_Status->text(), QStringLiteral("The checkout was stopped."));
        QCOMPARE(window_->Grid->model()->rowCount(), 0);
    }

    // The address box holds the converter's address as the project's image gives it; an
    // address typed over it stays when the project is read again.
    void address_comes_from_the_project() {
        QVERIFY2(Target_Read(), qPrintable(window_->Target().error));
        QCOMPARE(window_->E_Address->text(), QStringLiteral("127.0.0.1:47808"));
        QCOMPARE(window_->Target().write_objects, 10);
        window_->E_Address->setText(QStringLiteral("10.0.0.9"));
        window_->Refresh();
        QCOMPARE(window_->E_Address->text(), QStringLiteral("10.0.0.9"));
    }

    // The write test moves real outputs: it runs only after a Yes to a question naming how
    // many; No runs the checkout without it.
    void write_test_asks_first_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void write_test_asks_first() {
        QFETCH(bool, answer);
        QVERIFY2(Target_Read(), qPrintable(window_->Target().error));
        prompt_.answers = {answer};
        window_->CB_Write_Test->setChecked(true);
        window_->Btn_Start->click();
        QCOMPARE(prompt_.questions.size(), 1);
        QVERIFY2(prompt_.questions[0].contains("to 10 output(s)"),
                 qPrintable(prompt_.questions[0]));
        QVERIFY(window_->Running());
        QCOMPARE(window_->Last_Options().write_test, answer);
        QCOMPARE(window_->CB_Write_Test->isChecked(), answer);
        window_->Stop();
        // Without the box ticked nothing is asked.
        window_->CB_Write_Test->setChecked(false);
        window_->Btn_Start->click();
        QCOMPARE(prompt_.questions.size(), 1);
        QVERIFY(!window_->Last_Options().write_test);
        window_->Stop();
    }

    // The window's checkout of the Demo Plant served by the virtual converter passes, object
    // by object; then the live readings come in every round.
    void checkout_of_the_virtual_converter() {
        QVERIFY2(Target_Read(), qPrintable(window_->Target().error));
        QCOMPARE(update::Compile_Banks(folder_, Built_In_Texts()), QString());
        QProcess sim;
        sim.start(qEnvironmentVariable("QUILLON_SIM"),
                  {"--address", "127.0.0.1", "--port", "0", "--image", folder_ + "/bin",
                   "--bacnet-port", "0"});
        QVERIFY(sim.waitForStarted(10000));
        quint16 port = 0;
        while (port == 0 && (sim.canReadLine() || sim.waitForReadyRead(10000))) {
            const QByteArray line = sim.readLine().trimmed();
            if (line.startsWith("BACnet/IP on 127.0.0.1:"))
                port = quint16(line.mid(23, line.indexOf(' ', 23) - 23).toUInt());
        }
        QVERIFY(port != 0);

        window_->Set_Live_Interval(200);
        window_->show();
        // Discovery aimed at the simulator lists it; the one device found is taken at once.
        window_->E_Address->setText(QStringLiteral("10.0.0.9"));
        window_->Set_Discovery(QStringLiteral("127.0.0.1:%1").arg(port), 1000);
        window_->Btn_Discover->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Running(), 10000);
        QCOMPARE(window_->CB_Devices->count(), 1);
        QCOMPARE(window_->E_Address->text(), QStringLiteral("127.0.0.1:%1").arg(port));
        window_->Btn_Start->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Running(), 30000);
        const checkout::Checkout_Model& model = window_->Model();
        QVERIFY2(model.Has_Result(), qPrintable(window_->L_Status->text()));
        const checkout::Result& result = model.Shown();
        QCOMPARE(result.summary.objects, 30);
        QCOMPARE(result.summary.failed, 0);
        QCOMPARE(model.rowCount(), 31);
        QCOMPARE(window_->Progress->value(), window_->Progress->maximum());
        // The failure filter leaves nothing.
        window_->CB_Failures_Only->click();
        QCOMPARE(window_->Grid->model()->rowCount(), 0);
        // Live rounds arrive while the window is shown, and stop with it.
        QSignalSpy rounds(&window_->Model(), &QAbstractItemModel::dataChanged);
        QTRY_VERIFY_WITH_TIMEOUT(rounds.size() >= 2, 10000);
        window_->close();
        rounds.clear();
        QTest::qWait(600);
        QCOMPARE(rounds.size(), 0);
        sim.kill();
        sim.waitForFinished(5000);
    }

    // The main window's Check Device opens the window on the open project; it follows the
    // project opened and closes when none is.
    void window_follows_the_project() {
        QTemporaryDir program;
        app::Session_State state;
        app::Start_Session(state, program.path());
        QVERIFY(Copy_Demo(state.Projects_Folder + "/Second"));
        app::Open_Chosen_Project(state, QStringLiteral("Demo Plant"));
        app::TFQuillonFirmWare main(state, prompt_);
        main.Btn_Check_Device->click();
        checkout::TFCheck_Device* check = main.Check_Device_Window();
        QVERIFY(check->isVisible());
        QCOMPARE(check->windowTitle(), QStringLiteral("Check Device - Demo Plant"));
        check->Show_Result(Sample_Checkout());

        When_Modal_Shows([](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>("ListBox1");
            list->setCurrentItem(list->findItems("Second", Qt::MatchExactly).value(0));
            static_cast<QDialog*>(modal)->accept();
        });
        main.Btn_Open->click();
        QCOMPARE(check->windowTitle(), QStringLiteral("Check Device - Second"));
        // Another project's checkout is not shown, nor saved, under this one's name.
        QCOMPARE(check->Grid->model()->rowCount(), 0);
        QVERIFY(!check->Btn_Save->isEnabled() && !check->Btn_Save_As->isEnabled());

        When_Modal_Shows([](QWidget* modal) {
            modal->findChild<QListWidget*>("ListBox1")->setCurrentRow(-1);
            static_cast<QDialog*>(modal)->accept();
        });
        main.Btn_Open->click();
        QVERIFY(!state.Project_Active());
        QVERIFY(!check->isVisible());
        QCOMPARE(check->windowTitle(), QStringLiteral("Check Device"));
    }
};

QTEST_MAIN(Test_Check_Device_Window)
#include "test_check_device_window.moc"
