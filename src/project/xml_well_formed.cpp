#include "project/xml_well_formed.h"

#include "lang/string_table.h"
#include "project/xml_encoding.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace project {

namespace {

constexpr int Str_Attribute_Twice = 1180;
constexpr int Str_Less_Than_In_Attribute = 1181;
constexpr int Str_Double_Hyphen_In_Comment = 1182;
constexpr int Str_Cdata_End_In_Text = 1183;
constexpr int Str_Misplaced_Declaration = 1184;

// Cheaper than QByteArrayView's comparison for the short names of attributes.
bool Same_Name(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

// What ends a name inside a tag, looked up: every byte of every tag is asked.
enum Byte_Class : uint8_t { Blank = 1, Tag_End = 2, Equals = 4 };

constexpr std::array<uint8_t, 256> Byte_Classes = [] {
    std::array<uint8_t, 256> classes{};
    for (const unsigned char blank : {' ', '\t', '\n', '\r'})
        classes[blank] = Blank;
    classes['/'] = classes['>'] = Tag_End;
    classes['='] = Equals;
    return classes;
}();

bool Is(char c, uint8_t classes) {
    return (Byte_Classes[static_cast<unsigned char>(c)] & classes) != 0;
}

bool Is_Blank(char c) {
    return Is(c, Blank);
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
        // Most markup is a start tag: decided on its second byte alone.
        const char second = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
        if (second != '!' && second != '?' && second != '/')
            return Start_Tag();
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
        const char* const data = text_.constData();
        const qsizetype size = text_.size();
        qsizetype i = at_ + 1;
        while (i < size && !Is(data[i], Blank | Tag_End))
            ++i;
        // Kept between tags: its storage serves the next one.
        std::vector<std::pair<QByteArrayView, qsizetype>>& names = names_;
        names.clear();
        while (i < size) {
            while (i < size && Is_Blank(data[i]))
                ++i;
            if (i >= size || Is(data[i], Tag_End))
                break;
            const qsizetype name_start = i;
            while (i < size && !Is(data[i], Blank | Equals))
                ++i;
            names.emplace_back(QByteArrayView(data + name_start, i - name_start), name_start);
            while (i < size && Is(data[i], Blank | Equals))
                ++i;
            if (i >= size)
                break;
            const qsizetype close = Byte_At(data[i], i + 1, size);
            const qsizetype less = Byte_At('<', i + 1, close);
            if (less < close)
                return Fail(less, texts_.Text(Str_Less_Than_In_Attribute));
            i = close + 1;
        }
        if (Check_Names(names))
            at_ = Byte_At('>', i, size) + 1;
    }

    // Where @p byte is first in [from, to), or @p to: the quick search of an attribute value.
    qsizetype Byte_At(char byte, qsizetype from, qsizetype to) const {
        if (from >= to)
            return to;
        const void* found = std::memchr(text_.constData() + from, byte, size_t(to - from));
        return found ? static_cast<const char*>(found) - text_.constData() : to;
    }

    // The first attribute, in document order, whose name an earlier one of the element has.
    bool Check_Names(std::vector<std::pair<QByteArrayView, qsizetype>>& names) {
        if (names.size() < 2)
            return true;
        // The few attributes of an ordinary element are compared pairwise, without sorting.
        if (names.size() <= Few_Attributes) {
            for (size_t k = 1; k < names.size(); ++k)
                for (size_t j = 0; j < k; ++j)
                    if (Same_Name(names[j].first, names[k].first))
                        return Fail_Repeated(names[k]);
            return true;
        }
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
        return Fail_Repeated({repeated, first_repeat});
    }

    bool Fail_Repeated(const std::pair<QByteArrayView, qsizetype>& name) {
        Fail(name.second, texts_.Text(Str_Attribute_Twice).arg(QString::fromUtf8(name.first)));
        return false;
    }

    static constexpr size_t Few_Attributes = 16;

    const QByteArray& text_;
    const lang::String_Table& texts_;
    qsizetype at_ = 0;
    bool root_seen_ = false;
    bool doctype_seen_ = false;
    QString fault_;
    std::vector<std::pair<QByteArrayView, qsizetype>> names_;
};

} // namespace

QString Check_Well_Formed(const QByteArray& utf8, const lang::String_Table& texts) {
    return Walker(utf8, texts).Run();
}

} // namespace project
