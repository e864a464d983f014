/*
 * Checks the language files in QUILLON_LANGUAGE_FOLDER against the built-in string table and the
 * dialogs that show them. English.lng must equal the built-in table text by text, and Italiano.lng
 * must give a non-blank text for each built-in id with the same placeholders and end blanks as
 * English. Other tests switch the language with app::Change_Language on a Session_State pointed at
 * the shipped folder, check that Qt's own button texts and grid column widths follow, and switch
 * back to English so later tests start from it. Each flag picture must load at 48 by 32.
 */
#include "app/change_language.h"
#include "bacnet/bacnet_access_dialog.h"
#include "hart/hart_scan_dialog.h"
#include "hart/hart_variables_dialog.h"
#include "lang/default_strings.h"
#include "lang/qt_translation.h"
#include "lang/string_table.h"
#include "sheet/table_view.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

const QDir Shipped(QStringLiteral(QUILLON_LANGUAGE_FOLDER));

QList<int> Built_In_Ids() {
    QList<int> ids;
    for (const lang::Default_String& entry : lang::Default_Strings())
        ids << entry.id;
    return ids;
}

QString Id_List(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

// The pieces a dialog fills in or joins: placeholders, and blanks at either end.
QString Joints(const QString& text) {
    // Matches % followed by one digit or by d, e.g. %1 or %d.
    static const QRegularExpression placeholders(QStringLiteral("%[0-9d]"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholders.globalMatch(text))
        found << match.captured();
    // Sorted, so a translation may reorder placeholders: "from %1 to %2" and "a %2 b %1" both give
    // %1,%2.
    found.sort();
    // E.g. " %1 items" gives "%1|lead".
    return found.join(u',') + (text.startsWith(u' ') ? "|lead" : "") +
           (text.endsWith(u' ') ? "|trail" : "");
}

} // namespace

class Test_Shipped_Languages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void english_file_is_the_built_in_table() {
        lang::String_Table english;
        QVERIFY(english.Load_Lng_File(Shipped.filePath("English.lng")));
        const lang::String_Table built_in;
        // Every id of the built-in table is compared, not only those from Built_In_Ids.
        for (int id = 0; id < built_in.Count(); ++id)
            QCOMPARE(english[id], built_in[id]);
    }

    void italian_translates_every_text() {
        // Over an empty table, whatever the file does not name stays empty.
        lang::String_Table italian;
        for (int id = 0; id < italian.Count(); ++id)
            italian.Set(id, QString());
        QVERIFY(italian.Load_Lng_File(Shipped.filePath("Italiano.lng")));
        const lang::String_Table english;
        QList<int> missing;
        QList<int> joined_differently;
        for (int id : Built_In_Ids()) {
            // Trimmed, so a text of blanks only counts as missing.
            if (italian[id].trimmed().isEmpty())
                missing << id;
            else if (Joints(italian[id]) != Joints(english[id]))
                joined_differently << id;
        }
        QVERIFY2(missing.isEmpty(), qPrintable("Italiano.lng lacks the texts " + Id_List(missing)));
        QVERIFY2(joined_differently.isEmpty(),
                 qPrintable("Italiano.lng changes placeholders or end blanks of the texts " +
                            Id_List(joined_differently)));
    }

    void qt_buttons_follow_the_language() {
        // Skips instead of failing when Qt's qtbase_it.qm is not installed.
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                               "/qtbase_it.qm"))
            QSKIP("Qt's Italian translation is not installed (tools/install-deps.sh)");
        app::Session_State state;
        state.Language_Folder = Shipped.path();
        // A new box on each call, so each read reflects the language active at that moment.
        const auto yes_text = [] {
            QMessageBox box;
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            return box.button(QMessageBox::Yes)->text();
        };
        const QString english = yes_text();
        app::Change_Language(state, QStringLiteral("Italiano"));
        QString italian = yes_text();
        // Back to English before the compares, so a failing compare does not leave Italian set for
        // later tests.
        app::Change_Language(state, QStringLiteral("English"));
        QCOMPARE(english, QStringLiteral("&Yes"));
        // Mnemonic ampersands are removed before the Italian text is compared.
        QCOMPARE(italian.remove(u'&'), QStringLiteral("Sì"));
        QCOMPARE(yes_text(), english);
        // The lower-case name is accepted, and English maps to no Qt locale.
        QCOMPARE(lang::Qt_Locale_Of(QStringLiteral("italiano")), QStringLiteral("it"));
        QCOMPARE(lang::Qt_Locale_Of(QStringLiteral("English")), QString());
    }

    void grid_titles_are_whole_in_every_language_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Italiano") << "Italiano";
    }

    void grid_titles_are_whole_in_every_language() {
        QFETCH(QString, language);
        app::Session_State state;
        state.Language_Folder = Shipped.path();
        Scripted_Prompt prompt;
        // Built in English, then switched: the widths follow the change.
        hart::TFHARTVariables hart_dialog({state, prompt});
        bacnet::TFBACnetSlaveSetAccess bacnet_dialog({state, prompt});
        app::Change_Language(state, language);
        // Column 2 of the HART grid must still have a title after the switch.
        QCOMPARE(hart_dialog.ASG->model()->headerData(2, Qt::Horizontal).toString().isEmpty(),
                 false);
        const QList<QTableView*> grids{hart_dialog.ASG, hart_dialog.Scan_Dialog->ASG,
                                       bacnet_dialog.ACG_BACnet_in_Read,
                                       bacnet_dialog.ACG_BACnet_in_Write};
        for (QTableView* grid : grids) {
            const QHeaderView* header = grid->horizontalHeader();
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
                // Each column must be at least as wide as its header's size hint, so no title is
                // cut.
                QVERIFY2(grid->columnWidth(column) >= header->sectionSizeHint(column),
                         qPrintable(grid->objectName() + ": " + title));
            }
        }
        // Restores English for the tests that follow.
        app::Change_Language(state, QStringLiteral("English"));
    }

    void flags_are_pictures() {
        for (const char* name : {"English.bmp", "Italiano.bmp", "DefaultFlag.bmp"}) {
            const QImage flag(Shipped.filePath(QString::fromLatin1(name)));
            QVERIFY2(!flag.isNull(), name);
            // Every flag must be 48 by 32 pixels.
            QCOMPARE(flag.size(), QSize(48, 32));
        }
    }
};

QTEST_MAIN(Test_Shipped_Languages)
#include "test_shipped_languages.moc"
