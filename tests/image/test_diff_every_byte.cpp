// diff over every byte of the Demo Plant's pair: a flip of any one byte is either refused by the
// reader or reported, by the field it lies in or by its offset. In process: one run of
// quillon-cli per byte would take far too long.

#include "image/image_diff.h"
#include "image_fixtures.h"

#include <QTest>

#include <algorithm>

namespace {

std::span<const uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

void Fix_Checksum(QByteArray& bank1) {
    const uint32_t sum = image::Parameter_Block_Checksum(Span(bank1));
    for (int i = 0; i < 4; ++i)
        bank1[0x7FC + i] = char(sum >> (8 * i));
}

QString Hex_Offset(const char* bank, qsizetype offset) {
    return QStringLiteral("%1 0x%2")
        .arg(QLatin1String(bank))
        .arg(QString::number(offset, 16).toUpper().rightJustified(bank[4] == '1' ? 3 : 5, u'0'));
}

} // namespace

class Test_Diff_Every_Byte : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every byte of the Demo Plant's pair counts: a flip of any one of them is either refused
    // by the reader or reported by diff, by the field it lies in or by its offset.
    void diff_sees_a_flip_of_every_byte() {
        QTemporaryDir dir;
        const QDir demo(QStringLiteral(QUILLON_SOURCE_DIR "/examples/Demo Plant"));
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), dir.filePath(name)));
        const auto state = std::make_unique<image::Image_State>();
        QVERIFY(image::Compile_Image(project::Project_Paths::In_Folder(dir.path()), *state,
                                     Built_In_Texts())
                    .isEmpty());
        const image::Image_Read compiled =
            image::Read_Image(state->Bank1_Bytes(), state->Bank2_Bytes(), Built_In_Texts());
        QVERIFY(compiled.image);
        const QByteArray bank1(reinterpret_cast<const char*>(state->Bank1_Bytes().data()),
                               qsizetype(state->Bank1_Bytes().size()));
        const QByteArray bank2(reinterpret_cast<const char*>(state->Bank2_Bytes().data()),
                               qsizetype(state->Bank2_Bytes().size()));
        QStringList silent;
        const auto check = [&](const QByteArray& flipped1, const QByteArray& flipped2,
                               const char* bank, qsizetype offset) {
            const image::Image_Read sent =
                image::Read_Image(Span(flipped1), Span(flipped2), Built_In_Texts());
            if (!sent.image) {
                if (!sent.error.contains(QLatin1String("bank")))
                    silent << Hex_Offset(bank, offset) + " refused without naming the file";
                return;
            }
            const QStringList lines =
                image::Image_Differences(*sent.image, *compiled.image, Built_In_Texts());
            // A named field reads "settings ...", "hart N: ..." or "bacnet ...".
            const bool named = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.startsWith(Hex_Offset(bank, offset) + "..") ||
                       line.startsWith("settings ") || line.startsWith("hart ") ||
                       line.startsWith("bacnet ");
            });
            if (!named)
                silent << Hex_Offset(bank, offset) + ": " + lines.join(" | ");
        };
        // Flipped in place and put back: a copy of bank 2 per byte would cost more than the read.
        QByteArray flipped1 = bank1;
        QByteArray flipped2 = bank2;
        for (qsizetype offset = 0; offset < bank1.size(); ++offset) {
            flipped1[offset] = char(bank1[offset] ^ 0x01);
            if (offset < 0x7FC) // a flip of the checksum itself stays as it is
                Fix_Checksum(flipped1);
            check(flipped1, flipped2, "bank1", offset);
            flipped1 = bank1;
        }
        for (qsizetype offset = 0; offset < bank2.size(); ++offset) {
            flipped2[offset] = char(bank2[offset] ^ 0x01);
            check(flipped1, flipped2, "bank2", offset);
            flipped2[offset] = bank2[offset];
        }
        QVERIFY2(silent.isEmpty(),
                 qPrintable(QString::number(silent.size()) +
                            " flips not reported, first: " + silent.mid(0, 5).join("\n")));
    }
};

QTEST_GUILESS_MAIN(Test_Diff_Every_Byte)
#include "test_diff_every_byte.moc"
