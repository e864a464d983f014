// HART_Variables.xml written from any grid texts: either the save refuses, naming a text the
// file cannot keep, and leaves the old file, or every saved row reads back as it was.

#include "fuzz_texts.h"
#include "hart/hart_variables.h"

#include <QDir>

namespace {

// The check columns are expected back as "Y" or "N", so flags can be compared text for text with
// what the file holds.
QString Check_Text(bool checked) {
    return checked ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::Fresh_Folder(QStringLiteral("hart_round_trip"));
    const QString path = QDir(folder).filePath(QStringLiteral("HART_Variables.xml"));
    const QByteArray before = "<HART><HART_Variables/></HART>";
    fuzz::Write_File(path, before);

    fuzz::Text_Source source(fuzz::Bytes(data, size));
    // The first byte modulo 6 gives zero to five rows.
    QList<hart::HART_Variable_Row> rows(source.Number(6));
    QList<hart::HART_Variable_Texts> expected;
    bool keepable = true;
    bool written = true; // rows are written up to the first without an address
    for (hart::HART_Variable_Row& row : rows) {
        row.Enable = source.Flag();
        row.Swap = source.Flag();
        row.Conv_Int = source.Flag();
        for (QString* text :
             {&row.Device_Address, &row.Preamble_Count, &row.Var_Cmd_Type, &row.Var_Cmd_Number,
              &row.Cmd_Params, &row.Position, &row.Var_Operation, &row.TimeOut, &row.Mnemonic})
            *text = source.Next();
        // Once a row's address is blank after trimming, written stays false for every later row.
        // With addresses "1", " " and "3", only the first row is expected back, and the later rows
        // are not judged for keepability.
        written = written && !row.Device_Address.trimmed().isEmpty();
        if (!written)
            continue;
        // The braced list must follow the field order of HART_Variable_Texts, or the expected
        // texts would sit under the wrong attributes.
        hart::HART_Variable_Texts texts{
            Check_Text(row.Enable),   row.Device_Address, row.Preamble_Count, row.Var_Cmd_Type,
            row.Var_Cmd_Number,       row.Cmd_Params,     row.Position,       Check_Text(row.Swap),
            Check_Text(row.Conv_Int), row.Var_Operation,  row.TimeOut,        row.Mnemonic};
        // Every attribute text of a written row is judged, including the "Y"/"N" flags.
        hart::Visit_HART_Attributes(texts, [&](const char*, const QString& text) {
            keepable = keepable && fuzz::Keepable(text);
        });
        expected << texts;
    }
    if (!fuzz::Saved_As_Expected(hart::Save_HART_Variables(path, rows, fuzz::Texts()), keepable,
                                 path, before))
        return 0;
    // The file is read back as texts, not typed rows, so a text that would not parse as a number
    // still reads back for comparison.
    const hart::HART_Texts_Load read =
        hart::Read_HART_Variable_Texts(path, hart::HART_Variable_Texts(), 100, fuzz::Texts());
    if (read.status != project::Load_Status::Loaded || read.rows.size() != expected.size())
        fuzz::Property_Broken("a saved HART_Variables.xml cannot be read back");
    // Both rows are flattened through the same visitor into ordered lists, so a difference in any
    // attribute of any row breaks the property.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QStringList want;
        QStringList got;
        hart::Visit_HART_Attributes(expected[i], [&](const char*, const QString& t) { want << t; });
        hart::HART_Variable_Texts row = read.rows[i];
        hart::Visit_HART_Attributes(row, [&](const char*, const QString& t) { got << t; });
        if (want != got)
            fuzz::Property_Broken("HART_Variables.xml read back other texts than were saved");
    }
    return 0;
}
