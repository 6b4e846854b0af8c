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
    // output so far, skips one input byte and goes on. Returns false if any byte was invalid.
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
                clean = false;
                onInvalid(out);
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
    decoder().run(bytes.data(), static_cast<size_t>(bytes.size()), out,
                  [](std::string& o) { o.append("\xEF\xBF\xBD"); });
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
    // Invalid UTF-8 cannot come from QString; from a literal it is a programming error, and
    // dropping the byte is the least harmful outcome.
    encoder().run(utf8.data(), utf8.size(), out, [](std::string&) {});
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

bool isValid(QByteArrayView bytes) {
    if (isAscii(bytes))
        return true;
    std::string out;
    return decoder().run(bytes.data(), static_cast<size_t>(bytes.size()), out, [](std::string&) {});
}

} // namespace sb::gbk
