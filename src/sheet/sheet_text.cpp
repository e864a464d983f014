#include "sheet/sheet_text.h"

namespace sheet {

namespace {

bool Ends_Cell(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// A quoted cell from the quote at @p at: its text, and @p at past the closing quote. False
// when no quote closes it: the quote is then an ordinary character of an unquoted cell.
bool Read_Quoted(const QString& text, qsizetype& at, QString& cell) {
    QString value;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text[i] != u'"') {
            value += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'"') {
            value += u'"';
            ++i;
            continue;
        }
        at = i + 1;
        cell = value;
        return true;
    }
    return false;
}

bool Needs_Quotes(const QString& cell) {
    for (const QChar c : cell)
        if (Ends_Cell(c) || c == u'"')
            return true;
    return false;
}

} // namespace

QList<QStringList> Parse_Sheet_Text(const QString& text) {
    QList<QStringList> rows;
    if (text.isEmpty())
        return rows;
    QStringList row;
    qsizetype at = 0;
    for (;;) {
        QString cell;
        if (at < text.size() && text[at] == u'"')
            Read_Quoted(text, at, cell);
        // Up to the end of the cell; after a closing quote, text the spreadsheet did not
        // write is kept as it stands.
        while (at < text.size() && !Ends_Cell(text[at]))
            cell += text[at++];
        row << cell;
        if (at >= text.size()) {
            rows << row;
            break;
        }
        const QChar end = text[at++];
        if (end == u'\t')
            continue;
        if (end == u'\r' && at < text.size() && text[at] == u'\n')
            ++at;
        rows << row;
        row.clear();
        if (at >= text.size())
            break; // a last line break adds no row
    }
    return rows;
}

QString Sheet_Text(const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row) {
            if (!Needs_Quotes(cell)) {
                cells << cell;
                continue;
            }
            QString quoted = cell;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            cells << u'"' + quoted + u'"';
        }
        lines << cells.join(u'\t') + u'\n';
    }
    return lines.join(QString());
}

} // namespace sheet
