// Text pasted into a table grid, as a spreadsheet or any other program put it on the clipboard;
// and the block written back reads as the same cells.

#include "fuzz_support.h"
#include "sheet/sheet_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QStringList> cells =
        sheet::Parse_Sheet_Text(QString::fromUtf8(fuzz::Bytes(data, size)));
    if (sheet::Parse_Sheet_Text(sheet::Sheet_Text(cells)) != cells)
        std::abort();
    return 0;
}
