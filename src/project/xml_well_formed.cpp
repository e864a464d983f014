#include "project/xml_well_formed.h"

#include "lang/string_table.h"
#include "project/xml_encoding.h"

#include <QByteArrayView>

#include <algorithm>
#include <utility>
#include <vector>

namespace project {

namespace {

constexpr int Str_Attribute_Twice = 1180;
constexpr int Str_Less_Than_In_Attribute = 1181;
constexpr int Str_Double_Hyphen_In_Comment = 1182;
constexpr int Str_Cdata_End_In_Text = 1183;
constexpr int Str_Misplaced_Declaration = 1184;

bool Is_Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Walks the text once, from markup to markup. The parser has accepted the text, so every
/// construct is closed; a missing end still stops the walk safely.
class Walker {
public:
    Walker(const QByteArray& utf8, const lang::String_Table& texts) : text_(utf8), texts_(texts) {}

    QString Run() {
        while (at_ < text_.size() && fault_.isEmpty()) {
            const qsizetype open = text_.indexOf('<', at_);
            Check_Text(at_, open < 0 ? text_.size() : open);
            if (open < 0 || !fault_.isEmpty())
                break;
            at_ = open;
            Markup();
        }
        return fault_;
    }

private:
    bool Starts(const char* prefix) const {
        return QByteArrayView(text_).sliced(at_).startsWith(prefix);
    }

    qsizetype Find(QByteArrayView what, qsizetype from) const {
        const qsizetype found = text_.indexOf(what, from);
        return found < 0 ? text_.size() : found;
    }

    // Where @p what starts in [from, to), or -1: searches never run past their construct, so
    // the walk stays linear in the size of the text.
    qsizetype Find_Within(QByteArrayView what, qsizetype from, qsizetype to) const {
        const qsizetype found =
            QByteArrayView(text_).sliced(from, std::max<qsizetype>(0, to - from)).indexOf(what);
        return found < 0 ? -1 : from + found;
    }

    void Fail(qsizetype offset, const QString& what) {
        fault_ = QStringLiteral("%1: %2").arg(Utf8_Position(text_, offset, texts_), what);
    }

    void Check_Text(qsizetype from, qsizetype to) {
        const qsizetype end = Find_Within("]]>", from, to);
        if (end >= 0)
            Fail(end, texts_.Text(Str_Cdata_End_In_Text));
    }

    void Markup() {
        if (Starts("<!--"))
            return Comment();
        if (Starts("<![CDATA[")) {
            at_ = Find("]]>", at_ + 9) + 3;
            return;
        }
        if (Starts("<?"))
            return Processing_Instruction();
        if (Starts("<!DOCTYPE"))
            return Document_Type();
        if (Starts("</")) {
            at_ = Find(">", at_) + 1;
            return;
        }
        Start_Tag();
    }

    void Comment() {
        const qsizetype body = at_ + 4;
        const qsizetype end = Find("-->", body);
        // "--" may only close the comment; "--->" holds one too many.
        const qsizetype hyphens = Find_Within("--", body, std::min(end + 1, text_.size()));
        if (hyphens >= 0 && hyphens < end)
            return Fail(hyphens, texts_.Text(Str_Double_Hyphen_In_Comment));
        at_ = end + 3;
    }

    void Processing_Instruction() {
        qsizetype name_end = at_ + 2;
        while (name_end < text_.size() && !Is_Blank(text_[name_end]) && text_[name_end] != '?')
            ++name_end;
        const QByteArray target = text_.mid(at_ + 2, name_end - at_ - 2);
        // Targets spelled "xml" in any case are reserved; only the declaration, first of all,
        // may use it.
        if (target.toLower() == "xml" && !(target == "xml" && at_ == 0))
            return Fail(at_, texts_.Text(Str_Misplaced_Declaration).arg(QStringLiteral("<?xml")));
        at_ = Find("?>", name_end) + 2;
    }

    void Document_Type() {
        if (root_seen_ || doctype_seen_)
            return Fail(at_,
                        texts_.Text(Str_Misplaced_Declaration).arg(QStringLiteral("<!DOCTYPE")));
        doctype_seen_ = true;
        bool subset = false;
        for (qsizetype i = at_ + 9; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '"' || c == '\'') {
                i = Find(QByteArrayView(&c, 1), i + 1);
            } else if (subset && QByteArrayView(text_).sliced(i).startsWith("<!--")) {
                i = Find("-->", i + 4) + 2;
            } else if (c == '[') {
                subset = true;
            } else if (c == ']') {
                subset = false;
            } else if (c == '>' && !subset) {
                at_ = i + 1;
                return;
            }
        }
        at_ = text_.size();
    }

    void Start_Tag() {
        root_seen_ = true;
        qsizetype i = at_ + 1;
        while (i < text_.size() && !Is_Blank(text_[i]) && text_[i] != '/' && text_[i] != '>')
            ++i;
        std::vector<std::pair<QByteArrayView, qsizetype>> names;
        while (i < text_.size()) {
            while (i < text_.size() && Is_Blank(text_[i]))
                ++i;
            if (i >= text_.size() || text_[i] == '/' || text_[i] == '>')
                break;
            const qsizetype name_start = i;
            while (i < text_.size() && !Is_Blank(text_[i]) && text_[i] != '=')
                ++i;
            names.emplace_back(QByteArrayView(text_).sliced(name_start, i - name_start),
                               name_start);
            while (i < text_.size() && (Is_Blank(text_[i]) || text_[i] == '='))
                ++i;
            if (i >= text_.size())
                break;
            const char quote = text_[i];
            const qsizetype close = Find(QByteArrayView(&quote, 1), i + 1);
            const qsizetype less = Find_Within("<", i + 1, close);
            if (less >= 0)
                return Fail(less, texts_.Text(Str_Less_Than_In_Attribute));
            i = close + 1;
        }
        if (Check_Names(names))
            at_ = Find(">", i) + 1;
    }

    // The first attribute, in document order, whose name an earlier one of the element has.
    bool Check_Names(std::vector<std::pair<QByteArrayView, qsizetype>>& names) {
        if (names.size() < 2)
            return true;
        std::sort(names.begin(), names.end());
        qsizetype first_repeat = -1;
        QByteArrayView repeated;
        for (size_t k = 1; k < names.size(); ++k)
            if (names[k].first == names[k - 1].first &&
                (first_repeat < 0 || names[k].second < first_repeat)) {
                first_repeat = names[k].second;
                repeated = names[k].first;
            }
        if (first_repeat < 0)
            return true;
        Fail(first_repeat, texts_.Text(Str_Attribute_Twice).arg(QString::fromUtf8(repeated)));
        return false;
    }

    const QByteArray& text_;
    const lang::String_Table& texts_;
    qsizetype at_ = 0;
    bool root_seen_ = false;
    bool doctype_seen_ = false;
    QString fault_;
};

} // namespace

QString Check_Well_Formed(const QByteArray& utf8, const lang::String_Table& texts) {
    return Walker(utf8, texts).Run();
}

} // namespace project
