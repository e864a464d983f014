// ParGen.xml written from any texts the dialog may hold: either the save refuses, naming a
// text the file cannot keep, and leaves the old file, or the file reads back with every text
// as it was.

#include "comm/pargen_record.h"
#include "fuzz_texts.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::Fresh_Folder(QStringLiteral("pargen_round_trip"));
    const QString path = QDir(folder).filePath(QStringLiteral("ParGen.xml"));
    const QByteArray before = "<Par_Gen/>";
    fuzz::Write_File(path, before);

    fuzz::Text_Source source(fuzz::Bytes(data, size));
    comm::ParGen_Record record;
    bool keepable = true;
    comm::Visit_ParGen_Elements(record, [&](const std::string& name, QString& text) {
        text = source.Next();
        // The Wi-Fi flag is always written "0", whatever the record holds.
        if (name != "Eth_Conn_DHCP_WiFi")
            keepable = keepable && fuzz::Keepable(text);
    });
    if (!fuzz::Saved_As_Expected(comm::Save_ParGen(record, path, fuzz::Texts()), keepable, path,
                                 before))
        return 0;
    comm::ParGen_Record read;
    QString load_error;
    if (comm::Load_ParGen_Texts(path, comm::ParGen_Record(), read, load_error, fuzz::Texts()) !=
        project::Load_Status::Loaded)
        fuzz::Property_Broken("a saved ParGen.xml cannot be read back");
    record.Eth_Conn_DHCP_WiFi = QStringLiteral("0");
    if (!(read == record))
        fuzz::Property_Broken("ParGen.xml read back other texts than were saved");
    return 0;
}
