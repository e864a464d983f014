// CSV point lists: the reader on any bytes, then the HART and BACnet imports. Properties: what
// the writer makes of the records read reads back as the same records, and an accepted point
// list exported again imports to the same table.

#include "bacnet/bacnet_csv.h"
#include "fuzz_texts.h"
#include "hart/hart_csv.h"
#include "project/csv.h"

namespace {

QList<QStringList> Fields(const project::Csv_Read& read) {
    QList<QStringList> fields;
    for (const project::Csv_Record& record : read.records)
        fields << record.fields;
    return fields;
}

// Quotes and UTF-8 may make a written list larger than the reader takes: no property then.
bool Too_Large(const QByteArray& written) {
    return written.size() > project::Csv_Limits().Max_Bytes;
}

void Check_Writer(const project::Csv_Read& read) {
    if (read.error)
        return;
    const QByteArray written = project::Write_Csv(Fields(read));
    if (Too_Large(written))
        return;
    const project::Csv_Read again = project::Read_Csv(written, fuzz::Texts());
    if (again.error || Fields(again) != Fields(read))
        fuzz::Property_Broken("written records do not read back the same");
}

void Check_HART(const QByteArray& bytes) {
    const hart::HART_Csv_Import import = hart::Import_HART_Csv(bytes, fuzz::Texts());
    if (!import.problems.isEmpty())
        return;
    const QByteArray exported = hart::Export_HART_Csv(import.rows);
    if (Too_Large(exported))
        return;
    const hart::HART_Csv_Import again = hart::Import_HART_Csv(exported, fuzz::Texts());
    if (!again.problems.isEmpty() || again.rows != import.rows)
        fuzz::Property_Broken("an exported HART point list does not import to the same rows");
}

void Check_BACnet(const QByteArray& bytes, bool desc_lenght) {
    const bacnet::BACnet_Csv_Import import =
        bacnet::Import_BACnet_Csv(bytes, desc_lenght, fuzz::Texts());
    if (!import.problems.isEmpty())
        return;
    const QByteArray exported = bacnet::Export_BACnet_Csv(import.tables[0], import.tables[1]);
    if (Too_Large(exported))
        return;
    const bacnet::BACnet_Csv_Import again =
        bacnet::Import_BACnet_Csv(exported, desc_lenght, fuzz::Texts());
    if (!again.problems.isEmpty() || again.tables != import.tables)
        fuzz::Property_Broken("an exported BACnet point list does not import to the same rows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    Check_Writer(project::Read_Csv(bytes, fuzz::Texts()));
    Check_HART(bytes);
    Check_BACnet(bytes, size % 2 == 0);
    return 0;
}
