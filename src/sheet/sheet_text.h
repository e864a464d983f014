#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

/// @brief A block of cells as spreadsheets put it on the clipboard: one line per row (CRLF or
/// LF, a last line break or none), a tab between cells; a cell holding a tab, a line break or
/// a double quote is written in double quotes, its own quotes doubled. Empty text gives no
/// rows. Rows keep the number of cells they have; a row may be shorter than the others.
QList<QStringList> Parse_Sheet_Text(const QString& text);

/// The block @p rows written the same way, each row ending with LF (so that a single empty
/// cell is a line too).
QString Sheet_Text(const QList<QStringList>& rows);

} // namespace sheet
