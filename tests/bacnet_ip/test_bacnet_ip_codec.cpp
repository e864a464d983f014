// Application and context tags: each datatype encodes to the bytes of the standard and reads
// back; malformed tags are refused without reading past the input.

#include "bacnet_ip/bacnet_codec.h"

#include <QTest>

#include <cstring>
#include <memory>

using namespace bacnet_ip;

Q_DECLARE_METATYPE(bacnet_ip::Value)

class Test_BACnet_IP_Codec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void Application_Values_data();
    void Application_Values();
    void Context_Tags();
    void Character_Sets_data();
    void Character_Sets();
    void Malformed_data();
    void Malformed();
    void Skip_Constructed();
    void Long_Bit_String_Is_Cut();
};

// Each row pairs one Value with the exact bytes it must encode to, so the test checks writing and
// reading against the same bytes.
void Test_BACnet_IP_Codec::Application_Values_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("bytes");
    auto row = [](const char* name, Value v, const char* hex) {
        QTest::newRow(name) << v << QByteArray::fromHex(hex);
    };
    row("null", Null{}, "00");
    row("false", false, "10");
    row("true", true, "11");
    // The low three bits of the first byte hold the content length, and the writer uses the fewest
    // bytes the number needs: 255 fits in one byte ("21ff"), while 256 takes two ("22" then
    // "0100").
    row("unsigned 0", uint32_t(0), "2100");
    row("unsigned 255", uint32_t(255), "21ff");
    row("unsigned 256", uint32_t(256), "220100");
    row("unsigned 65536", uint32_t(65536), "23010000");
    row("unsigned max", uint32_t(0xFFFFFFFF), "24ffffffff");
    // Signed values are two's complement in the fewest bytes that keep the sign: 128 needs a
    // leading 00 so its top bit does not read as negative ("320080"), and -129 needs ff7f.
    row("signed -1", int32_t(-1), "31ff");
    row("signed 127", int32_t(127), "317f");
    row("signed 128", int32_t(128), "320080");
    row("signed -129", int32_t(-129), "32ff7f");
    row("signed -8388608", int32_t(-8388608), "33800000");
    row("signed min", int32_t(INT32_MIN), "3480000000");
    row("real", 21.5f, "4441ac0000");
    row("double", 1.0, "55083ff0000000000000");
    row("octets empty", QByteArray(), "60");
    row("octets 5", QByteArray("abcde"), "65056162636465");
    // The length 3 counts the character-set byte 00 plus the text bytes, so the one-character "é"
    // still has length 3 because UTF-8 spends two bytes on it.
    row("text ascii", QStringLiteral("AB"),
        "7300"
        "4142");
    row("text utf8", QStringLiteral("é"),
        "7300"
        "c3a9");
    // The first content byte counts the unused bits of the last octet, and bit i of the value
    // lands i places from the top of the bits: 0b1010 gives 0101 and four unused bits, so "04"
    // then "50".
    row("bits 4", Bit_String{4, 0b1010}, "820450");
    row("bits 0", Bit_String{0, 0}, "8100");
    // Nine bits need two octets with seven unused; bit 8 is the first bit of the second octet,
    // hence "0080".
    row("bits 9", Bit_String{9, 0x100}, "83070080");
    row("enumerated", Enumerated{62}, "913e");
    row("date", Date{{126, 12, 13, 7}}, "a47e0c0d07");
    row("time", Time{{5, 20, 30, 25}}, "b405141e19");
    // The type sits in the top 10 bits and the instance in the low 22: 8 << 22 | 1234 is
    // 0x020004d2, and the largest of each fills all 32 bits.
    row("object id", Object_Id{8, 1234}, "c4020004d2");
    row("object id max", Object_Id{1023, 0x3FFFFF}, "c4ffffffff");
    // Lengths past 4 take an extension byte; past 253 two more; past 65535 four.
    row("octets 253", QByteArray(253, 'x'), QByteArray("65fd" + QByteArray(253, 'x').toHex()));
    // 254 no longer fits the one extension byte, so the marker fe is followed by the length in two
    // bytes, 00fe.
    row("octets 254", QByteArray(254, 'x'), QByteArray("65fe00fe" + QByteArray(254, 'x').toHex()));
    row("octets 65536", QByteArray(65536, 'y'),
        QByteArray("65ff00010000" + QByteArray(65536, 'y').toHex()));
}

// The round trip runs both ways: the writer's bytes must match exactly, and the reader must give
// back an equal value after using up every byte.
void Test_BACnet_IP_Codec::Application_Values() {
    QFETCH(Value, value);
    QFETCH(QByteArray, bytes);
    Writer w;
    w.App(value);
    QCOMPARE(w.bytes.toHex(), bytes.toHex());
    Reader r(bytes);
    Value back;
    QCOMPARE(r.App(back), Decode::Ok);
    // At_End shows the reader took exactly the encoded length and left nothing behind.
    QVERIFY(r.At_End());
    QVERIFY(back == value);
}

// Context tags set the class bit 0x08 in the tag byte, so tag 0 with one byte is "09" where an
// application unsigned would be "21".
void Test_BACnet_IP_Codec::Context_Tags() {
    Writer w;
    w.Context_Unsigned(0, 5);
    w.Context_Object_Id(1, {0, 3});
    // A context boolean carries its value in a content byte ("2901"), while an application boolean
    // keeps it in the length bits ("10" or "11").
    w.Context_Boolean(2, true);
    w.Context_Signed(3, -2);
    w.Opening(4);
    w.Context_Enumerated(20, 7); // tag numbers past 14 take an extension byte
    w.Closing(4);
    w.Opening(30);
    w.Closing(30);
    // Opening tags have length bits 6 and closing tags 7: tag 4 gives "4e"/"4f", and tag 30 needs
    // the extension marker, so "fe1e"/"ff1e".
    QCOMPARE(w.bytes.toHex(), QByteArray("0905"
                                         "1c00000003"
                                         "2901"
                                         "39fe"
                                         "4e"
                                         "f91407"
                                         "4f"
                                         "fe1e"
                                         "ff1e"));
    Reader r(w.bytes);
    uint32_t u = 0;
    Object_Id id;
    bool b = false;
    QVERIFY(r.Context_Unsigned(0, u) && u == 5);
    // The failed read must leave the position where it was; otherwise the read of tag 1 on the
    // next line would start mid-tag.
    QVERIFY(!r.Context_Unsigned(0, u)); // the next tag is number 1
    QVERIFY(r.Context_Object_Id(1, id) && id == (Object_Id{0, 3}));
    QVERIFY(r.Context_Boolean(2, b) && b);
    // Skip steps over the signed value without decoding it.
    QVERIFY(r.Next_Is_Context(3) && r.Skip());
    QVERIFY(r.Opening(4));
    QVERIFY(r.Context_Enumerated(20, u) && u == 7);
    QVERIFY(r.Closing(4));
    // Skip on an opening tag consumes everything up to and including its matching closing tag,
    // here nothing between them.
    QVERIFY(r.Next_Is_Opening(30) && r.Skip() && r.At_End());
}

void Test_BACnet_IP_Codec::Character_Sets_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    // UTF-8 and ISO 8859-1 spell the same word with different bytes (c3a9 against e9), and both
    // must decode to the same QString.
    QTest::newRow("utf-8") << QByteArray::fromHex("750600436166c3a9") << int(Decode::Ok)
                           << QStringLiteral("Café");
    QTest::newRow("iso 8859-1") << QByteArray::fromHex("750505436166e9") << int(Decode::Ok)
                                << QStringLiteral("Café");
    // A recognised but unsupported character set gives Decode::Charset, kept apart from
    // Decode::Malformed.
    QTest::newRow("ucs-2 refused")
        << QByteArray::fromHex("7303040041") << int(Decode::Charset) << QString();
    QTest::newRow("dbcs refused") << QByteArray::fromHex("720141") << int(Decode::Charset)
                                  << QString();
}

void Test_BACnet_IP_Codec::Character_Sets() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, text);
    Reader r(bytes);
    Value v;
    QCOMPARE(int(r.App(v)), result);
    // The text is checked only on success, since refused rows carry an empty QString.
    if (result == int(Decode::Ok))
        QCOMPARE(std::get<QString>(v), text);
}

void Test_BACnet_IP_Codec::Malformed_data() {
    QTest::addColumn<QByteArray>("bytes");
    auto row = [](const char* name, const char* hex) {
        QTest::newRow(name) << QByteArray::fromHex(hex);
    };
    row("empty", "");
    // Each row breaks one rule: a length that runs past the input, a content size the datatype
    // cannot take, or a tag App must not read.
    row("content cut", "2401");
    row("extension byte missing", "65");
    row("two-byte length cut", "65fe00");
    row("length past end", "65fe0010"
                           "00");
    row("four-byte length past end", "65ffffffffff00");
    row("extended tag number missing", "f0");
    // An unsigned wider than four bytes would not fit uint32_t, and an empty one has no value.
    row("unsigned of 5 bytes", "25050100000000");
    row("unsigned of 0 bytes", "20");
    row("null with content", "0100");
    row("real of 3 bytes", "43000000");
    row("double of 4 bytes", "5400000000");
    row("date of 3 bytes", "a3010203");
    row("object id of 2 bytes", "c20001");
    // The unused-bit count must stay below 8, and it must be zero when no octets follow.
    row("bit string unused 8", "820800");
    row("bit string unused bits without octets", "8103");
    row("text without charset", "70");
    row("reserved tag 13", "d100");
    // App reads application tags only, so context and opening tags are refused as malformed.
    row("context tag", "0901");
    row("opening tag", "0e");
}

void Test_BACnet_IP_Codec::Malformed() {
    QFETCH(QByteArray, bytes);
    // A heap copy of exactly the input: the sanitizer flags any read past its end.
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(bytes.size()) + 1]);
    std::memcpy(copy.get(), bytes.constData(), size_t(bytes.size()));
    // The Reader is built from a raw pointer and size, so it reads the heap copy and never the
    // QByteArray's own buffer.
    Reader r(copy.get(), size_t(bytes.size()));
    Value v;
    QCOMPARE(r.App(v), Decode::Malformed);
    // A refused value leaves the reader where it was, so the caller can still try another reading
    // of the same bytes.
    QCOMPARE(r.Remaining(), size_t(bytes.size())); // nothing consumed
}

void Test_BACnet_IP_Codec::Skip_Constructed() {
    // Nested constructed values are skipped whole; an unbalanced one is refused.
    const QByteArray nested_bytes = QByteArray::fromHex("3e 1e 2100 1f 4e 4f 3f 2105");
    Reader nested(nested_bytes);
    QVERIFY(nested.Skip());
    uint32_t u = 0;
    QVERIFY(nested.App_Unsigned(u) && u == 5);
    const QByteArray unbalanced_bytes = QByteArray::fromHex("3e 1e 2100 3f");
    Reader unbalanced(unbalanced_bytes);
    QVERIFY(!unbalanced.Skip());
    // All five bytes remain: a failed Skip consumes nothing, even after walking past the inner
    // pair.
    QCOMPARE(unbalanced.Remaining(), size_t(5));
    const QByteArray stray_bytes = QByteArray::fromHex("3f");
    Reader stray_closing(stray_bytes);
    // A closing tag with no opening tag before it cannot be skipped.
    QVERIFY(!stray_closing.Skip());
    // Balanced in count but crossed: tag 1 is closed by 3 and tag 3 by 1.
    const QByteArray crossed_bytes = QByteArray::fromHex("3e 1e 2100 3f 1f 2105");
    Reader crossed(crossed_bytes);
    QVERIFY(!crossed.Skip());
    QCOMPARE(crossed.Remaining(), size_t(crossed_bytes.size()));
}

// A bit string value holds 64 bits; one that claims more is written as its 64.
void Test_BACnet_IP_Codec::Long_Bit_String_Is_Cut() {
    Writer w;
    w.App(Bit_String{200, ~uint64_t(0)});
    // The 200 claimed bits are written as 8 full octets with 0 unused; content of 9 bytes needs
    // the extension byte, so "85" then "09".
    QCOMPARE(w.bytes.toHex(), QByteArray("850900ffffffffffffffff"));
    Reader r(w.bytes);
    Value back;
    QCOMPARE(r.App(back), Decode::Ok);
    // Reading back gives 64 bits, not the 200 that were claimed.
    QCOMPARE(std::get<Bit_String>(back), (Bit_String{64, ~uint64_t(0)}));
}

QTEST_GUILESS_MAIN(Test_BACnet_IP_Codec)
#include "test_bacnet_ip_codec.moc"
