// The EDE export: ParGen.xml and BACnet_Slave.xml (separated in the input by
// fuzz::File_Separator; an empty part is a missing file) in, the EDE file out.

#include "bacnet/ede_export.h"
#include "fuzz_texts.h"
#include "project/project_paths.h"

#include <QDateTime>
#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::Fresh_Folder(QStringLiteral("ede"));
    // This always gives two parts: an input without a separator becomes ParGen.xml alone, and
    // BACnet_Slave.xml stays missing.
    const QList<QByteArray> parts = fuzz::Split_Files(fuzz::Bytes(data, size), 2);
    const project::Project_Paths paths = project::Project_Paths::In_Folder(folder);
    if (!parts[0].isEmpty())
        fuzz::Write_File(paths.ParGen_File, parts[0]);
    if (!parts[1].isEmpty())
        fuzz::Write_File(paths.BACnet_Slave_File, parts[1]);
    const bacnet::EDE_Source source{paths.ParGen_File, paths.BACnet_Slave_File,
                                    QStringLiteral("Fuzz")};
    const QString output = QDir(fuzz::Scratch_Folder()).filePath(QStringLiteral("Fuzz.csv"));
    // The same fixed time goes to each write, so the writer is never given the clock's current
    // time.
    const QDateTime fixed(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The three formats write one after another to the same output path. Their results are
    // dropped, so only crashes and sanitizer reports count here.
    for (const bacnet::EDE_Format format :
         {bacnet::EDE_Format(bacnet::EDE_Layout::Compact),
          bacnet::EDE_Format(bacnet::EDE_Layout::Full),
          bacnet::EDE_Format(bacnet::EDE_Layout::Full, bacnet::EDE_Encoding::Windows_1252)})
        (void)bacnet::Write_EDE_File(source, output, format, fuzz::Texts(), fixed);
    return 0;
}
