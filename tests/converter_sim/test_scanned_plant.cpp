/*
 * Checks the whole path from a scan of the built-in plant to values served over BACnet. The
 * plant's scan records are decoded into scan variables, imported into HART rows, and turned into
 * read-table objects. Those rows and a copied ParGen.xml are saved into a temporary project
 * folder, compiled to an image, written to disk and read back. A Virtual_Converter built from that
 * image then polls the plant, and each object's units, name, reliability and present value are
 * compared against the plant's own variables.
 */
#include "data_area/scan_objects.h"
#include "hart/scan_import.h"
#include "hart/scan_records.h"
#include "image/compile_image.h"
#include "image/image_files.h"
#include "image/image_reader.h"
#include "lang/string_table.h"
#include "plant.h"
#include "project/project_paths.h"
#include "virtual_converter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// The records the built-in plant answers a scan with.
QList<hart::Device_Record> Plant_Records(const QList<sim::Plant_Device>& plant) {
    // Each record is value-initialised to zeros and gets at most its own size in bytes, so a short
    // plant record leaves zeros at the end and a long one is cut.
    QList<hart::Device_Record> records;
    for (const sim::Plant_Device& device : plant) {
        const QByteArray bytes = sim::Device_Record(device);
        hart::Device_Record record{};
        std::memcpy(record.data(), bytes.constData(),
                    std::min<size_t>(record.size(), size_t(bytes.size())));
        records << record;
    }
    return records;
}

} // namespace

// The plant scanned, imported with objects, compiled and served: each object reads its variable
// with the unit the instrument reports.
class Test_Scanned_Plant : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void served_with_the_instruments_units() {
        const QList<sim::Plant_Device> plant = sim::Built_In_Plant();
        // The device count is passed alongside the records; for the built-in plant the decode must
        // yield nine variables.
        const QList<hart::Scan_Variable> variables =
            hart::Decode_Scan_Records(Plant_Records(plant), int(plant.size()));
        QCOMPARE(variables.size(), 9);
        // A working copy of the HART variables rows, which the import extends with the scanned
        // variables.
        QList<hart::HART_Variable_Row> hart_rows(hart::HART_Variables_Rows);
        const hart::Scan_Import_Result import = hart::Import_Scan_Variables(hart_rows, variables);
        QList<bacnet::BACnet_Access_Row> read_rows;
        // Creates the objects into read_rows, which later give the expected object names in the
        // same order.
        QCOMPARE(
            data_area::Create_Scan_Objects(hart_rows, import, variables, read_rows, {}, false, -1)
                .created,
            9);

        QTemporaryDir folder;
        const project::Project_Paths paths = project::Project_Paths::In_Folder(folder.path());
        const lang::String_Table texts;
        // The compile needs a ParGen.xml in the project, taken here from the Demo Plant example.
        QVERIFY(QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant/ParGen.xml"),
                            paths.ParGen_File));
        QCOMPARE(hart::Save_HART_Variables(paths.HART_Variables_File, hart_rows, texts), QString());
        QCOMPARE(bacnet::Save_BACnet_Access(paths.BACnet_Slave_File, read_rows, {}, texts),
                 QString());
        const auto compiled = std::make_unique<image::Image_State>();
        QCOMPARE(image::Compile_Image(paths, *compiled, texts), QString());
        QCOMPARE(image::Write_Image_Files(*compiled, folder.path(), texts), QString());
        const image::Image_Read read = image::Read_Image_Files(paths.Bin_Folder, texts);
        QVERIFY2(read.image.has_value(), qPrintable(read.error));

        sim::Virtual_Converter converter(*read.image, plant);
        const double t = 7.5;
        // Polling at a fixed time makes the plant's value reproducible through
        // Plant_Feed::Process_Value at the same t.
        converter.Poll_Plant(t);
        const QList<bacnet_ip::Object_Spec>& objects = converter.Model().Objects();
        const QList<uint16_t> units{62, 62, 2, 55, 54, 62, 135, 62, 98};
        QCOMPARE(objects.size(), units.size());
        // Objects are expected in plant order, one per scanned variable, so a single counter
        // indexes objects, units and read_rows together.
        int object = 0;
        for (const sim::Plant_Device& device : plant)
            for (const sim::Plant_Variable& variable : device.variables) {
                if (variable.code < 242)
                    continue; // plain device variables are not listed by the scan
                QCOMPARE(objects[object].units, units[object]);
                QCOMPARE(objects[object].name, read_rows[object].Mnemonic);
                QCOMPARE(converter.Status(object).reliability, sim::reliability::No_Fault);
                const float value =
                    float(sim::Plant_Feed::Process_Value(device.long_address, variable, t));
                QCOMPARE(converter.Present_Value(object), bacnet_ip::Value(value));
                ++object;
            }
    }
};

QTEST_GUILESS_MAIN(Test_Scanned_Plant)
#include "test_scanned_plant.moc"
