#include "gbk.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace sb::gbk {
namespace {

// iconv handles are not thread-safe; one pair per thread, opened on first use.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input. On an invalid or truncated sequence calls onInvalid with the
    // output so far and the first byte of the sequence, skips that byte and goes on. onInvalid
    // returns whether it could take the byte after all; run returns false if any byte was
    // neither converted nor taken.
    template <typename OnInvalid>
    bool run(const char* in, size_t inLeft, std::string& out, OnInvalid onInvalid) {
        bool clean = true;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char buffer[1024];
        while (inLeft > 0) {
            char* dst = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(handle_, &src, &inLeft, &dst, &outLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc == static_cast<size_t>(-1)) {
                if (errno == E2BIG)
                    continue;
                if (!onInvalid(out, static_cast<unsigned char>(*src)))
                    clean = false;
                ++src;
                --inLeft;
                iconv(handle_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return clean;
    }

  private:
    iconv_t handle_;
};

Converter& decoder() {
    thread_local Converter c("UTF-8", "GB18030");
    return c;
}
Converter& encoder() {
    thread_local Converter c("GB18030", "UTF-8");
    return c;
}

// Code page 936 is GBK with one more character: the euro sign as the single byte 0x80, which
// GB18030 leaves invalid (it has the euro at 0xA2E3). Windows programs write and read 0x80.
constexpr unsigned char kCp936Euro = 0x80;
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

// Decodes GB18030 plus the euro of code page 936; anything else invalid becomes U+FFFD.
// Returns false if any byte had to be replaced.
bool decodeInto(QByteArrayView bytes, std::string& out) {
    return decoder().run(bytes.data(), static_cast<size_t>(bytes.size()), out,
                         [](std::string& o, unsigned char byte) {
                             if (byte == kCp936Euro) {
                                 o.append(kEuroUtf8);
                                 return true;
                             }
                             o.append("\xEF\xBF\xBD");
                             return false;
                         });
}

bool isAscii(QByteArrayView bytes) {
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    return true;
}

} // namespace

QString decode(QByteArrayView bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    std::string out;
    out.reserve(static_cast<size_t>(bytes.size()) * 2);
    decodeInto(bytes, out);
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

QByteArray encode(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    return fromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QByteArray fromUtf8(std::string_view utf8) {
    bool ascii = true;
    for (char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out;
    out.reserve(utf8.size());
    // The euro is written as code page 936 writes it, so the earlier Windows board reads it;
    // everything else as GB18030, which agrees with code page 936 wherever that has the
    // character. UTF-8 cannot match the euro's bytes in the middle of another character.
    for (;;) {
        const size_t euro = utf8.find(kEuroUtf8);
        const std::string_view part = utf8.substr(0, euro);
        // Invalid UTF-8 cannot come from QString; from a literal it is a programming error,
        // and dropping the byte is the least harmful outcome.
        encoder().run(part.data(), part.size(), out,
                      [](std::string&, unsigned char) { return false; });
        if (euro == std::string_view::npos)
            break;
        out.push_back(static_cast<char>(kCp936Euro));
        utf8.remove_prefix(euro + kEuroUtf8.size());
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QByteArray encodeKeeping(QStringView shown, const QByteArray& original) {
    if (decode(original) == shown)
        return original;
    return encode(shown);
}

bool isValid(QByteArrayView bytes) {
    if (isAscii(bytes))
        return true;
    std::string out;
    return decodeInto(bytes, out);
}

} // namespace sb::gbk
