#include "gbk.h"

#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace sb::gbk {
namespace {

// ---- The platform part: GB18030 to UTF-8 and back. Each form converts the whole input; on a
// byte that starts no valid character it calls onInvalid with the output so far and that byte,
// skips the byte and goes on. onInvalid returns whether it could take the byte after all; the
// conversion returns false if any byte was neither converted nor taken.

#ifdef Q_OS_WIN

// Windows converts through code page 54936 (GB18030), or 936 (GBK) where that is missing.
UINT gbCodePage() {
    static const UINT page = IsValidCodePage(54936) ? 54936 : 936;
    return page;
}

// The length of the GB18030 character the bytes start with, by its shape alone, or 0.
size_t shapeLength(const unsigned char* p, size_t left) {
    if (p[0] < 0x80)
        return 1;
    if (p[0] == 0x80 || p[0] == 0xFF || left < 2)
        return 0;
    if ((p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFE))
        return 2;
    if (left >= 4 && p[1] >= 0x30 && p[1] <= 0x39 && p[2] >= 0x81 && p[2] <= 0xFE && p[3] >= 0x30 &&
        p[3] <= 0x39)
        return 4;
    return 0;
}

void appendUtf8(const wchar_t* wide, int count, std::string& out) {
    char buffer[16];
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide, count, buffer, sizeof buffer, nullptr, nullptr);
    out.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

template <typename OnInvalid>
bool gbToUtf8(const char* in, size_t inLeft, std::string& out, OnInvalid onInvalid) {
    bool clean = true;
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    while (inLeft > 0) {
        const size_t length = shapeLength(p, inLeft);
        wchar_t wide[4];
        int converted = 0;
        if (length == 1) {
            out.push_back(static_cast<char>(*p));
        } else if (length > 1) {
            converted = MultiByteToWideChar(gbCodePage(), MB_ERR_INVALID_CHARS,
                                            reinterpret_cast<const char*>(p),
                                            static_cast<int>(length), wide, 4);
            if (converted > 0)
                appendUtf8(wide, converted, out);
        }
        if (length == 1 || converted > 0) {
            p += length;
            inLeft -= length;
            continue;
        }
        if (!onInvalid(out, *p))
            clean = false;
        ++p;
        --inLeft;
    }
    return clean;
}

void utf8ToGb(std::string_view utf8, std::string& out) {
    if (utf8.empty())
        return;
    std::wstring wide(utf8.size(), L'\0');
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                          wide.data(), static_cast<int>(wide.size()));
    if (count <= 0)
        return;
    const int size =
        WideCharToMultiByte(gbCodePage(), 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(size));
    WideCharToMultiByte(gbCodePage(), 0, wide.data(), count, out.data() + at, size, nullptr,
                        nullptr);
}

#else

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

template <typename OnInvalid>
bool gbToUtf8(const char* in, size_t inLeft, std::string& out, OnInvalid onInvalid) {
    thread_local Converter decoder("UTF-8", "GB18030");
    return decoder.run(in, inLeft, out, onInvalid);
}

void utf8ToGb(std::string_view utf8, std::string& out) {
    thread_local Converter encoder("GB18030", "UTF-8");
    // Invalid UTF-8 cannot come from QString; from a literal it is a programming error, and
    // dropping the byte is the least harmful outcome.
    encoder.run(utf8.data(), utf8.size(), out, [](std::string&, unsigned char) { return false; });
}

#endif

// ---- The rest is the same everywhere.

// Code page 936 is GBK with one more character: the euro sign as the single byte 0x80, which
// GB18030 leaves invalid (it has the euro at 0xA2E3). Windows programs write and read 0x80.
constexpr unsigned char kCp936Euro = 0x80;
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

// Decodes GB18030 plus the euro of code page 936; anything else invalid becomes U+FFFD.
// Returns false if any byte had to be replaced.
bool decodeInto(QByteArrayView bytes, std::string& out) {
    return gbToUtf8(bytes.data(), static_cast<size_t>(bytes.size()), out,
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
        utf8ToGb(part, out);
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
