// Any bytes as the settings file: reading keeps the file byte for byte, and a write changes
// exactly one value, which reads back, leaving every other value as it was.
#include "core/inidocument.h"
#include "core/settingkeys.h"

#include <QMap>
#include <cstdlib>

using namespace sb;

namespace {
// Unlike assert, this still works in a build with NDEBUG, and the fuzzer reports the abort as a
// crash.
void check(bool condition) {
    if (!condition)
        std::abort();
}

// The zero byte between the names keeps "ab" + "c" apart from "a" + "bc". If a pair is visited
// twice, the later value stays.
QMap<QByteArray, QByteArray> values(const IniDocument& doc) {
    QMap<QByteArray, QByteArray> out;
    doc.forEachValue([&](const QByteArray& section, const QByteArray& key, QByteArrayView value) {
        out.insert(section + '\0' + key, value.toByteArray());
    });
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const SettingKey choices[] = {keys::teamCount(),      keys::styleText(2),
                                  keys::cellValue(2, 13), keys::cellAlignment(41),
                                  keys::cellBold(400),    keys::droppedHighest(20)};
    const SettingKey& key = choices[data[0] % std::size(choices)];
    // With first bytes 8 and 35, 8 % 6 picks keys::cellValue(2, 13) and 35 % 16 gives a 3-byte
    // value: bytes 2 to 4 are the value and the file starts at byte 5.
    const size_t valueLength = data[1] % 16;
    if (size < 2 + valueLength)
        return 0;
    const QByteArrayView value(reinterpret_cast<const char*>(data) + 2,
                               static_cast<qsizetype>(valueLength));
    const QByteArrayView file(reinterpret_cast<const char*>(data) + 2 + valueLength,
                              static_cast<qsizetype>(size - 2 - valueLength));

    IniDocument doc = IniDocument::parse(file);
    check(doc.serialize() == file);
    const QMap<QByteArray, QByteArray> before = values(doc);

    doc.setValue(key.section, key.name, value);
    const QByteArray written = doc.serialize();
    const IniDocument reread = IniDocument::parse(written);
    check(reread.serialize() == written);
    const auto readBack = reread.value(key.section, key.name);
    // The value must come back in its sanitized form, which may differ from the raw input bytes.
    check(readBack && *readBack == IniDocument::sanitizeValue(value));

    QMap<QByteArray, QByteArray> after = values(reread);
    // The written key may be new or changed, so it is taken out of both maps; any other value
    // lost, added or altered makes them differ.
    after.remove(key.section + '\0' + key.name);
    QMap<QByteArray, QByteArray> expected = before;
    expected.remove(key.section + '\0' + key.name);
    check(after == expected);
    return 0;
}
