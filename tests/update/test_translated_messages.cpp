/*
 * Checks that Compile_Banks words its failure messages with the lang::String_Table it is given.
 * Each row writes one project file with faulty content and loads a few Italian STR lines into a
 * fresh table through Apply_Lng_Lines. It then compiles and compares the returned message with the
 * expected text, where %1 is the native path of the file written. The rows cover an encoding
 * error, a value outside its choices, a missing table, a missing attribute and banks that cannot
 * be written, several of them built from more than one STR entry.
 */
#include "lang/string_table.h"
#include "support/temp_files.h"
#include "update/update_device.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The compile's messages reach the main window's error box in the user's language: every reader
// and writer on the way words them with the table it is given.
class Test_Translated_Messages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compile_message_follows_the_language_file_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lng_lines");
        QTest::addColumn<QString>("expected"); // %1: the file, native
        QTest::newRow("byte invalid in the encoding")
            << "ParGen.xml" << QByteArray("<Par_Gen>\xFF</Par_Gen>")
            << QStringList{"STR1115 = riga %1, colonna %2",
                           "STR1118 = il byte %1 non è valido in %2"}
            << "%1: riga 1, colonna 10: il byte FF non è valido in UTF-8";
        QTest::newRow("choice outside the list")
            << "ParGen.xml" << QByteArray("<Par_Gen><BACnet_Type>7</BACnet_Type></Par_Gen>")
            << QStringList{"STR982 = %1: %2 \"%3\" non è una delle scelte del convertitore"}
            << "%1: BACnet_Type \"7\" non è una delle scelte del convertitore";
        // Root element only: the file has none of the table rows, and the missing table is named
        // after the file.
        QTest::newRow("table missing") << "HART_Variables.xml" << QByteArray("<HART/>")
                                       << QStringList{"STR1262 = manca la tabella %1"}
                                       << "%1: manca la tabella HART_Variables";
        // The row has a Data_Type but no Eng_Unit. STR1370 frames the message, and STR1371 fills
        // its last slot with "manca".
        QTest::newRow("attribute missing")
            << "BACnet_Slave.xml"
            << QByteArray("<BACnet><BACnet_in_Read><row Data_Type=\"Analog Input\"/>"
                          "</BACnet_in_Read><BACnet_in_Write/></BACnet>")
            << QStringList{"STR1370 = %1: tabella %2, riga %3: l'attributo %4 %5",
                           "STR1371 = manca"}
            << "%1: tabella BACnet_in_Read, riga 1: l'attributo Eng_Unit manca";
        // A file named "bin" takes the place of the bank folder. In the expected text, STR1106's
        // wording, filled with the path and STR1549, stands where STR1541 has the ¶.
        QTest::newRow("banks not written")
            << "bin" << QByteArray("a file, not the folder")
            << QStringList{"STR1541 = Errore!!! File di configurazione non scritti: ¶",
                           "STR1106 = Impossibile scrivere %1: %2",
                           "STR1549 = un file ha il nome della cartella"}
            << "Errore!!! File di configurazione non scritti: Impossibile scrivere %1: un file ha "
               "il nome della cartella";
    }

    void compile_message_follows_the_language_file() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lng_lines);
        QFETCH(QString, expected);
        QTemporaryDir project;
        QVERIFY(Write_Test_File(project.filePath(file), content));
        lang::String_Table texts;
        texts.Apply_Lng_Lines(lng_lines);
        // The returned message is compared whole, so any English word left in it, or any misplaced
        // piece, fails the row.
        QCOMPARE(update::Compile_Banks(project.path(), texts),
                 expected.arg(QDir::toNativeSeparators(project.filePath(file))));
    }
};

QTEST_GUILESS_MAIN(Test_Translated_Messages)
#include "test_translated_messages.moc"
