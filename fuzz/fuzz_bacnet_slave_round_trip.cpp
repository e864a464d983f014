// BACnet_Slave.xml written from any grid texts: either the save refuses, naming a text the
// file cannot keep, and leaves the old file, or every saved row reads back as it was.

#include "bacnet/bacnet_access.h"
#include "fuzz_texts.h"

#include <QDir>

namespace {

// Draws up to four rows: the first byte modulo 5 gives the count, then each row takes its eight
// texts in this fixed order. A first byte of 7 gives 7 % 5 = 2 rows and 16 texts; once the input
// runs out, the count is 0 and the texts are empty.
QList<bacnet::BACnet_Access_Row> Rows(fuzz::Text_Source& source) {
    QList<bacnet::BACnet_Access_Row> rows(source.Number(5));
    for (bacnet::BACnet_Access_Row& row : rows)
        for (QString* text : {&row.Data_Type, &row.Eng_Unit, &row.Position, &row.Bit, &row.Length,
                              &row.Swap, &row.SwapWord, &row.Mnemonic})
            *text = source.Next();
    return rows;
}

// The rows a table writes: those up to its first row not in use.
QList<bacnet::BACnet_Access_Row> Written(const QList<bacnet::BACnet_Access_Row>& rows) {
    QList<bacnet::BACnet_Access_Row> written;
    for (const bacnet::BACnet_Access_Row& row : rows) {
        // Stopping at the first row not in use means that for rows in use, not in use, in use,
        // only the first is expected back, whatever the third holds.
        if (!row.In_Use())
            break;
        written << row;
    }
    return written;
}

// True only when all eight texts of every given row pass fuzz::Keepable. The caller passes only
// the written rows, so texts in rows past the first unused one never make a refusal expected.
bool Keepable(const QList<bacnet::BACnet_Access_Row>& rows) {
    for (const bacnet::BACnet_Access_Row& row : rows)
        for (const QString* text : {&row.Data_Type, &row.Eng_Unit, &row.Position, &row.Bit,
                                    &row.Length, &row.Swap, &row.SwapWord, &row.Mnemonic})
            if (!fuzz::Keepable(*text))
                return false;
    return true;
}

// Besides matching fields, every attribute must have been present in the file, so a row read back
// with an attribute missing counts as different even when its defaulted field happens to match.
bool Same(const QList<bacnet::Stored_Row>& read, const QList<bacnet::BACnet_Access_Row>& rows) {
    if (read.size() != rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!(read[i].fields == rows[i]) || !read[i].present.all())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::Fresh_Folder(QStringLiteral("bacnet_round_trip"));
    const QString path = QDir(folder).filePath(QStringLiteral("BACnet_Slave.xml"));
    const QByteArray before =
        "<BACnet_to_Modbus><BACnet_in_Read/><BACnet_in_Write/></BACnet_to_Modbus>";
    fuzz::Write_File(path, before);

    fuzz::Text_Source source(fuzz::Bytes(data, size));
    const QList<bacnet::BACnet_Access_Row> read_rows = Rows(source);
    // The write rows are drawn after the read rows from the same source, so both tables depend on
    // the whole input in this order.
    const QList<bacnet::BACnet_Access_Row> write_rows = Rows(source);
    const bool keepable = Keepable(Written(read_rows)) && Keepable(Written(write_rows));
    if (!fuzz::Saved_As_Expected(
            bacnet::Save_BACnet_Access(path, read_rows, write_rows, fuzz::Texts()), keepable, path,
            before))
        return 0;
    // The file is read back with its per-attribute presence, which Same needs to tell a missing
    // attribute from an empty one.
    const bacnet::BACnet_Access_File read = bacnet::Read_BACnet_Access_File(path, fuzz::Texts());
    if (read.status != project::Load_Status::Loaded)
        fuzz::Property_Broken("a saved BACnet_Slave.xml cannot be read back");
    if (!Same(read.read_rows, Written(read_rows)) || !Same(read.write_rows, Written(write_rows)))
        fuzz::Property_Broken("BACnet_Slave.xml read back other texts than were saved");
    return 0;
}
