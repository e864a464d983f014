#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/// The entry every harness defines: libFuzzer calls it, and so does the replay of the seeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

/// Helpers shared by the fuzz harnesses: every harness feeds its input through the same file
/// readers the program uses, so the input is written to a real file in a scratch folder.
/// Nothing here needs a layer of the program, so the protocol harness links its own layer
/// alone; the texts the readers word their messages with are in fuzz_texts.h.
namespace fuzz {

/// A scratch folder that lives as long as the fuzzing process.
inline const QString& Scratch_Folder() {
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    static const QString path = folder.path();
    return path;
}

/// A fresh empty sub-folder of the scratch folder, emptied on every call (one per harness run).
inline QString Fresh_Folder(const QString& name) {
    QDir folder(QDir(Scratch_Folder()).filePath(name));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path();
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

/// Writes @p bytes to @p path, replacing it; aborts when the scratch folder fails us.
inline void Write_File(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

/// The line that separates the files of a multi-file input (project folder harnesses).
inline constexpr const char* File_Separator = "\n=====\n";

/// Splits @p input at every File_Separator into exactly @p count parts (missing parts empty,
/// the rest of the input joined into the last one).
inline QList<QByteArray> Split_Files(const QByteArray& input, int count) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < count - 1) {
        const qsizetype at = input.indexOf(File_Separator, from);
        if (at < 0)
            break;
        parts << input.mid(from, at - from);
        from = at + qsizetype(qstrlen(File_Separator));
    }
    parts << input.mid(from);
    while (parts.size() < count)
        parts << QByteArray();
    return parts;
}

/// @brief Texts for the round-trip harnesses, drawn one after the other from the input. Each
/// text is a length byte (low seven bits: characters; high bit: UTF-16, so that every control
/// character, NUL and lone surrogate halves come up) followed by its bytes; texts past the end
/// of the input are empty.
class Text_Source {
public:
    explicit Text_Source(const QByteArray& bytes) : bytes_(bytes) {}

    QString Next() {
        if (at_ >= bytes_.size())
            return {};
        const auto head = static_cast<uint8_t>(bytes_[at_++]);
        const qsizetype length = head & 0x7F;
        if (!(head & 0x80)) {
            const QByteArray utf8 = bytes_.mid(at_, length);
            at_ += utf8.size();
            return QString::fromUtf8(utf8);
        }
        QString text;
        for (qsizetype i = 0; i < length && at_ + 1 < bytes_.size(); ++i, at_ += 2)
            text += QChar(char16_t(uint8_t(bytes_[at_]) | (uint8_t(bytes_[at_ + 1]) << 8)));
        return text;
    }

    bool Flag() { return at_ < bytes_.size() && (uint8_t(bytes_[at_++]) & 1); }

    /// A number 0 .. @p limit - 1.
    int Number(int limit) { return at_ < bytes_.size() ? uint8_t(bytes_[at_++]) % limit : 0; }

private:
    QByteArray bytes_;
    qsizetype at_ = 0;
};

/// @brief Whether an XML file keeps @p text as it is: no control character but tab, line feed
/// and carriage return, no NUL, U+FFFE, U+FFFF or half of a surrogate pair. The writers refuse
/// exactly the other texts.
inline bool Keepable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed_control = c == u'\t' || c == u'\n' || c == u'\r';
        if ((c < 0x20 && !allowed_control) || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c))
            return false;
    }
    return true;
}

/// Fails the run: a harness found a property the program breaks (not a crash by itself).
[[noreturn]] inline void Property_Broken(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

/// The save of a writer's round trip: refused exactly when a text cannot be kept, and a refused
/// save leaves the file at @p path as it was (@p before). True when the save went through, so
/// that the harness goes on to read it back.
inline bool Saved_As_Expected(const QString& save_error, bool keepable, const QString& path,
                              const QByteArray& before) {
    if (save_error.isEmpty()) {
        if (!keepable)
            Property_Broken("a text the file cannot keep was written");
        return true;
    }
    if (keepable)
        Property_Broken("texts the file can keep were refused");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != before)
        Property_Broken("a refused save changed the file");
    return false;
}

} // namespace fuzz
