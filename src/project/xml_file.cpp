#include "project/xml_file.h"

#include "base/numbers.h"
#include "lang/string_table.h"
#include "project/save_file.h"
#include "project/xml_encoding.h"
#include "project/xml_well_formed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

namespace project {

namespace {

constexpr int Str_Out_Of_Memory = 1107;
constexpr int Str_Document_Too_Large = 1108;
constexpr int Str_File_Too_Large = 1109;
constexpr int Str_Dangling_Link = 1110;
constexpr int Str_Second_Root = 1112;
constexpr int Str_Text_Outside_Root = 1113;
constexpr int Str_No_Root = 1114;
constexpr int Str_Unkeepable_Character = 1080;

// Every document the program parses is built from one allocator, so that a parse can be given
// a budget: a file of millions of empty rows then fails as "too large" instead of taking
// gigabytes or ending the program.
struct Parse_Budget {
    bool active = false;
    size_t remaining = 0;
};
thread_local Parse_Budget Budget;

void* Budget_Allocate(size_t size) {
    if (Budget.active) {
        if (size > Budget.remaining)
            return nullptr;
        Budget.remaining -= size;
    }
    return std::malloc(size);
}

void Budget_Free(void* block) {
    std::free(block);
}

void Install_Budget_Allocator() {
    static const bool installed = [] {
        pugi::set_memory_management_functions(Budget_Allocate, Budget_Free);
        return true;
    }();
    (void)installed;
}

class Budget_Scope {
public:
    explicit Budget_Scope(size_t bytes) { Budget = {true, bytes}; }
    ~Budget_Scope() { Budget = {}; }
    Budget_Scope(const Budget_Scope&) = delete;
    Budget_Scope& operator=(const Budget_Scope&) = delete;
};

QString Megabytes(qint64 bytes) {
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

QString Out_Of_Memory(const QString& source_name, const lang::String_Table& texts) {
    return texts.Text(Str_Out_Of_Memory).arg(source_name);
}

// Whatever the parser accepts although XML does not: a second root element, text beside it.
QString Document_Level_Fault(const pugi::xml_document& doc, const QByteArray& utf8,
                             const lang::String_Table& texts) {
    const auto at = [&](pugi::xml_node node, const QString& what) {
        return QStringLiteral("%1: %2").arg(Utf8_Position(utf8, node.offset_debug() - 1, texts),
                                            what);
    };
    int elements = 0;
    for (const pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_element && ++elements > 1)
            return at(node, texts.Text(Str_Second_Root).arg(To_QString(node.name())));
        const bool text = node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
        if (text && !QByteArray(node.value()).trimmed().isEmpty())
            return at(node, texts.Text(Str_Text_Outside_Root));
    }
    if (elements == 0)
        return QStringLiteral("%1: %2").arg(Utf8_Position(utf8, utf8.size(), texts),
                                            texts.Text(Str_No_Root));
    return {};
}

Load_Status Parse_Utf8(const QByteArray& utf8, const QString& source_name, pugi::xml_document& doc,
                       QString& error, const lang::String_Table& texts, size_t budget) {
    Install_Budget_Allocator();
    const auto size = static_cast<size_t>(utf8.size());
    void* buffer = pugi::get_memory_allocation_function()(size + 1); // never 0 bytes
    if (!buffer) {
        error = Out_Of_Memory(source_name, texts);
        return Load_Status::Failed;
    }
    std::memcpy(buffer, utf8.constData(), size);
    pugi::xml_parse_result result;
    {
        const Budget_Scope scope(budget);
        // A field whose text is only blanks is still a value typed by the user: keep it. As a
        // fragment, the parser keeps what stands beside the root, which is then refused.
        result =
            doc.load_buffer_inplace_own(buffer, size,
                                        pugi::parse_default | pugi::parse_comments |
                                            pugi::parse_ws_pcdata_single | pugi::parse_fragment,
                                        pugi::encoding_utf8);
    }
    if (result.status == pugi::status_out_of_memory) {
        error = texts.Text(Str_Document_Too_Large)
                    .arg(source_name, Megabytes(static_cast<qint64>(budget)));
        return Load_Status::Failed;
    }
    if (!result) {
        error = QStringLiteral("%1: %2: %3")
                    .arg(source_name, Utf8_Position(utf8, result.offset, texts),
                         QString::fromUtf8(result.description()));
        return Load_Status::Failed;
    }
    QString fault = Check_Well_Formed(utf8, texts);
    if (fault.isEmpty())
        fault = Document_Level_Fault(doc, utf8, texts);
    if (!fault.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(source_name, fault);
        return Load_Status::Failed;
    }
    return Load_Status::Loaded;
}

Load_Status Parse_Checked(const QByteArray& bytes, const QString& source_name,
                          pugi::xml_document& doc, QString& error, const lang::String_Table& texts,
                          const Xml_Limits& limits) {
    if (bytes.size() > limits.Max_File_Bytes) {
        error = QStringLiteral("%1: %2").arg(
            source_name, texts.Text(Str_File_Too_Large).arg(Megabytes(limits.Max_File_Bytes)));
        return Load_Status::Failed;
    }
    const Xml_Text text = Decode_Xml_Bytes(bytes, texts);
    QString fault = text.error.isEmpty() ? Check_Xml_Characters(text.utf8, texts) : text.error;
    if (!fault.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(source_name, fault);
        return Load_Status::Failed;
    }
    return Parse_Utf8(text.utf8, source_name, doc, error, texts, limits.Max_Document_Bytes);
}

// Reads at most the limit; a device or a pipe named like a project file is never read.
QString Read_File(const QString& path, qint64 limit, QByteArray& bytes,
                  const lang::String_Table& texts) {
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return texts.Text(Str_Dangling_Link).arg(QDir::toNativeSeparators(info.symLinkTarget()));
    if (!info.isFile())
        return texts.Text(Str_Read_Not_Regular_File);
    if (info.size() > limit)
        return texts.Text(Str_File_Too_Large).arg(Megabytes(limit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // The size may change while reading: stop one byte past the limit whatever happens.
    if (!Read_At_Most(file, limit, bytes))
        return file.errorString();
    if (bytes.size() > limit)
        return texts.Text(Str_File_Too_Large).arg(Megabytes(limit));
    return {};
}

} // namespace

Load_Status Parse_Xml(const QByteArray& bytes, const QString& source_name, pugi::xml_document& doc,
                      QString& error, const lang::String_Table& texts, const Xml_Limits& limits) {
    doc.reset();
    try {
        const Load_Status status = Parse_Checked(bytes, source_name, doc, error, texts, limits);
        if (status != Load_Status::Loaded)
            doc.reset();
        return status;
    } catch (const std::bad_alloc&) {
        doc.reset();
        error = Out_Of_Memory(source_name, texts);
        return Load_Status::Failed;
    }
}

Load_Status Load_Xml_File(const QString& path, pugi::xml_document& doc, QString& error,
                          const lang::String_Table& texts, const Xml_Limits& limits) {
    doc.reset();
    const QFileInfo info(path);
    // A link that points nowhere is a broken file, not a missing one.
    if (!info.exists() && !info.isSymLink())
        return Load_Status::Missing;
    const QString shown = QDir::toNativeSeparators(path);
    try {
        QByteArray bytes;
        const QString reason = Read_File(path, limits.Max_File_Bytes, bytes, texts);
        if (!reason.isEmpty()) {
            error = QStringLiteral("%1: %2").arg(shown, reason);
            return Load_Status::Failed;
        }
        return Parse_Xml(bytes, shown, doc, error, texts, limits);
    } catch (const std::bad_alloc&) {
        error = Out_Of_Memory(shown, texts);
        return Load_Status::Failed;
    }
}

pugi::xml_node Root_Node(const pugi::xml_document& doc) {
    return doc.document_element();
}

pugi::xml_node Child(pugi::xml_node parent, const char* name) {
    return parent ? parent.child(name) : pugi::xml_node();
}

QString To_QString(const char* utf8) {
    // QString::fromUtf8 would take a leading U+FEFF for a byte-order mark and drop it; in a
    // value it is a character like any other. Only a value starting with its first byte needs
    // the slower decoder that keeps it (project files hold many thousands of values).
    if (static_cast<unsigned char>(utf8[0]) != 0xEF)
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8));
}

std::string To_Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString Element_Text(pugi::xml_node element) {
    std::string text;
    for (const pugi::xml_node piece : element.children())
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata)
            text += piece.value();
    return To_QString(text.c_str());
}

QString Child_Text(pugi::xml_node parent, const char* name, const QString& fallback) {
    const pugi::xml_node node = Child(parent, name);
    if (!node)
        return fallback;
    return Element_Text(node);
}

qint64 Child_Int(pugi::xml_node parent, const char* name, qint64 fallback) {
    const pugi::xml_node node = Child(parent, name);
    if (!node)
        return fallback;
    return base::Parse_Decimal(Element_Text(node)).value_or(fallback);
}

bool Child_Flag(pugi::xml_node parent, const char* name) {
    const pugi::xml_node node = Child(parent, name);
    return node && Element_Text(node) == QLatin1String("1");
}

std::optional<QString> Attr(pugi::xml_node row, const char* name) {
    const pugi::xml_attribute attribute = row.attribute(name);
    if (!attribute)
        return std::nullopt;
    return To_QString(attribute.value());
}

QString Attr_Text(pugi::xml_node row, const char* name, const QString& fallback) {
    return Attr(row, name).value_or(fallback);
}

pugi::xml_node New_Document(pugi::xml_document& doc, const char* root_name) {
    doc.reset();
    pugi::xml_node root = doc.append_child(root_name);
    doc.append_child(pugi::node_comment).set_value(SW_Version_Comment);
    return root;
}

namespace {

// A NUL would silently end the value, and a lone surrogate half would turn into another
// character: both become U+FFFF, which the save then refuses like every other character an XML
// file cannot keep.
std::string Value_Utf8(const QString& text) {
    QString value = text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const bool paired =
            c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        if (paired)
            ++i;
        else if (c.isNull() || c.isSurrogate())
            value[i] = QChar(0xFFFF);
    }
    return To_Utf8(value);
}

// What an XML file cannot hold: a control character other than tab, line feed and carriage
// return, U+FFFE and U+FFFF.
bool Unkeepable(const char* utf8) {
    for (const auto* at = reinterpret_cast<const unsigned char*>(utf8); *at; ++at) {
        if (*at < 0x20 && *at != '\t' && *at != '\n' && *at != '\r')
            return true;
        if (at[0] == 0xEF && at[1] == 0xBF && (at[2] == 0xBE || at[2] == 0xBF))
            return true;
    }
    return false;
}

QString Node_Path(pugi::xml_node node) {
    QString path;
    for (; node && node.type() == pugi::node_element; node = node.parent()) {
        QString step = To_QString(node.name());
        if (std::strcmp(node.name(), "row") == 0) {
            int position = 1;
            for (pugi::xml_node before = node.previous_sibling("row"); before;
                 before = before.previous_sibling("row"))
                ++position;
            step += QStringLiteral("[%1]").arg(position);
        }
        path.prepend(u'/' + step);
    }
    return path;
}

// The first value of the document that an XML file cannot keep, as a path such as
// "/HART/HART_Variables/row[3]/@Mnemonic"; empty when there is none.
QString First_Unkeepable_Value(const pugi::xml_node& top) {
    for (pugi::xml_node node = top.first_child(); node;) {
        if (node.type() == pugi::node_element) {
            for (const pugi::xml_attribute attribute : node.attributes())
                if (Unkeepable(attribute.value()))
                    return Node_Path(node) + QStringLiteral("/@") + To_QString(attribute.name());
        } else if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) &&
                   Unkeepable(node.value())) {
            return Node_Path(node.parent());
        }
        // Depth first, without recursion: a document is as deep as the writer made it.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != top)
            node = node.parent();
        if (!node || node == top)
            break;
        node = node.next_sibling();
    }
    return {};
}

} // namespace

void Add_Text_Child(pugi::xml_node parent, const char* name, const QString& text) {
    parent.append_child(name).text().set(Value_Utf8(text).c_str());
}

void Set_Attr(pugi::xml_node row, const char* name, const QString& text) {
    row.append_attribute(name).set_value(Value_Utf8(text).c_str());
}

bool Has_Control_Character(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool paired =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (paired) {
            ++i;
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF ||
            QChar::isSurrogate(c))
            return true;
    }
    return false;
}

QByteArray Serialise_Xml(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    // The parser reads a carriage return in element text as a line feed; written as a
    // reference it stays what it was. The writers put carriage returns nowhere but in values
    // (attribute values have them escaped already).
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()))
        .replace('\r', QByteArrayLiteral("&#13;"));
}

QString Save_Xml_File(const pugi::xml_document& doc, const QString& path,
                      const lang::String_Table& texts) {
    // Nothing is written that the program's own reader would then refuse.
    if (const QString where = First_Unkeepable_Value(doc); !where.isEmpty())
        return texts.Text(Str_Cannot_Write)
            .arg(QDir::toNativeSeparators(path), texts.Text(Str_Unkeepable_Character).arg(where));
    return Save_File_Atomically(path, Serialise_Xml(doc), texts);
}

} // namespace project
