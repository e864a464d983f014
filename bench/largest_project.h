/*
 * Generates, into an existing folder, the XML files of a fixed large project for the benchmarks to
 * compile or report on. Object_Rows builds BACnet object rows. Write_Largest_Project joins the
 * read and write object lists, the HART variable rows and the general parameters into three
 * documents. Write saves each document as UTF-8.
 */
#pragma once

// The largest project the converter takes, shared by the benchmarks.

#include <QDir>
#include <QFile>
#include <QString>

namespace bench {

// False when the file cannot be opened or fewer bytes than the UTF-8 text were written; opening
// WriteOnly truncates an existing file.
inline bool Write(const QString& path, const QString& text) {
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Types cycle through the first type_count entries of types, so type_count must be at least one;
// positions wrap at 1436. Names count up from first_name, padded to four digits: first_name 1000
// and i 5 give "Object name 1005", sixteen characters.
inline QString Object_Rows(const char* const* types, int type_count, int rows, int first_name) {
    QString xml;
    for (int i = 0; i < rows; ++i)
        xml += QStringLiteral(R"(<row Data_Type="%1" Eng_Unit="62" Position="%2" Bit="0" )"
                              R"(Length="4" Swap="N" SwapWord="N" Mnemonic="Object name %3"/>)")
                   .arg(QLatin1String(types[i % type_count]))
                   .arg(i % 1436)
                   .arg(first_name + i, 4, 10, QLatin1Char('0'));
    return xml;
}

/// 2000 objects with 16-character names, 100 enabled HART rows of 250 request bytes each.
inline bool Write_Largest_Project(const QString& folder) {
    const QDir dir(folder);
    static const char* const Read_Types[] = {"Analog Input", "Analog Value", "Binary Input",
                                             "Multi State Input", "Accumulator"};
    static const char* const Write_Types[] = {"Analog Out", "Analog Value", "Binary Out",
                                              "Multi State Output", "Integer Value"};
    // The read rows are named 0000 to 0999 and the write rows 1000 to 1999, so all 2000 names
    // differ.
    const QString bacnet = QStringLiteral("<BACnet_to_Modbus><BACnet_in_Read>") +
                           Object_Rows(Read_Types, 5, 1000, 0) +
                           QStringLiteral("</BACnet_in_Read><BACnet_in_Write>") +
                           Object_Rows(Write_Types, 5, 1000, 1000) +
                           QStringLiteral("</BACnet_in_Write></BACnet_to_Modbus>");
    QString hart = QStringLiteral("<HART><HART_Variables>");
    // This makes 500 hex digits, the 250 request bytes that each HART row carries.
    const QString params = QStringLiteral("A5").repeated(250);
    // Addresses count up from 0x1000000000 as ten hex digits, 1000000000 to 1000000063 for i 0 to
    // 99. Positions step by 4, from 0 to 396.
    for (int i = 0; i < 100; ++i)
        hart += QStringLiteral(R"(<row Enable="Y" Device_Address="0x%1" Preamble_Count="5" )"
                               R"(Var_Cmd_Type="Command" Var_Cmd_Number="3" Cmd_Params="%2" )"
                               R"(Position="%3" Swap="N" ConvInt="N" Var_Operation="None" )"
                               R"(TimeOut="1000" Mnemonic="Command %4"/>)")
                    .arg(0x1000000000LL + i, 10, 16, QLatin1Char('0'))
                    .arg(params)
                    .arg(i * 4)
                    .arg(i);
    hart += QStringLiteral("</HART_Variables></HART>");
    const QString par_gen = QStringLiteral("<Par_Gen><BACnet_Type>0</BACnet_Type>"
                                           "<BACnet_Desc_Chars_Limit>0</BACnet_Desc_Chars_Limit>"
                                           "<Eth_Conn_Device_Name>converter</Eth_Conn_Device_Name>"
                                           "</Par_Gen>");
    // The && stops at the first failed write, so the files after it are not written.
    return Write(dir.filePath("ParGen.xml"), par_gen) &&
           Write(dir.filePath("HART_Variables.xml"), hart) &&
           Write(dir.filePath("BACnet_Slave.xml"), bacnet);
}

} // namespace bench
