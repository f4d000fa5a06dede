#include "core/io/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace carnea::cp932 {
namespace {

// iconv descriptors are not reentrant; one pair guarded by a mutex is enough
// for the few conversions a second the program makes.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts a whole buffer; false when any of it is invalid or incomplete
    // (out is then unusable).
    bool convertAll(const QByteArray &in, QByteArray &out)
    {
        out.resize(in.size() * 3 + 8);
        char *src = const_cast<char *>(in.constData());
        size_t inLeft = static_cast<size_t>(in.size());
        char *dst = out.data();
        size_t dstLeft = static_cast<size_t>(out.size());
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
        if (rc == static_cast<size_t>(-1) || inLeft != 0)
            return false;
        out.resize(out.size() - static_cast<qsizetype>(dstLeft));
        return true;
    }

    // Converts one unit (a whole character) of input. Returns false when the
    // input at in is invalid or incomplete.
    bool convert(const char *&in, size_t &inLeft, QByteArray &out)
    {
        char buffer[16];
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        char *src = const_cast<char *>(in);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        in = src;
        return rc != static_cast<size_t>(-1) || errno == E2BIG;
    }

    std::mutex mutex;

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    static Converter c("CP932", "UTF-8");
    return c;
}

Converter &decoder()
{
    static Converter c("UTF-8", "CP932");
    return c;
}

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

QByteArray encode(const QString &text, bool *ok)
{
    QByteArray result;
    bool good = true;
    Converter &c = encoder();
    std::lock_guard lock(c.mutex);
    if (c.valid() && c.convertAll(text.toUtf8(), result)) {
        if (ok)
            *ok = true;
        return result;
    }
    result.clear();
    // Character by character, so that one unmappable character costs only
    // itself and we know exactly which one failed.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray utf8 = text.mid(i, len).toUtf8();
        i += len - 1;
        const char *in = utf8.constData();
        size_t inLeft = static_cast<size_t>(utf8.size());
        QByteArray piece;
        if (!c.valid() || !c.convert(in, inLeft, piece) || inLeft != 0) {
            result.append('?');
            good = false;
        } else {
            result.append(piece);
        }
    }
    if (ok)
        *ok = good;
    return result;
}

QString decode(const QByteArray &bytes, bool *ok)
{
    QString result;
    bool good = true;
    Converter &c = decoder();
    std::lock_guard lock(c.mutex);
    {
        QByteArray utf8;
        if (c.valid() && c.convertAll(bytes, utf8)) {
            if (ok)
                *ok = true;
            return QString::fromUtf8(utf8);
        }
    }
    result.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            result.append(QLatin1Char(static_cast<char>(p[i])));
            ++i;
            continue;
        }
        qsizetype len = isLeadByte(p[i]) ? 2 : 1;
        if (i + len > n) {
            // A lead byte cut off at the end of the text.
            result.append(QChar(0x30FB));
            good = false;
            ++i;
            continue;
        }
        const char *in = bytes.constData() + i;
        size_t inLeft = static_cast<size_t>(len);
        QByteArray utf8;
        if (c.valid() && c.convert(in, inLeft, utf8) && inLeft == 0) {
            result.append(QString::fromUtf8(utf8));
            i += len;
        } else {
            // An unassigned code: replace the lead byte and go on with the
            // next byte, which may begin a valid character.
            result.append(QChar(0x30FB));
            good = false;
            ++i;
        }
    }
    if (ok)
        *ok = good;
    return result;
}

bool canEncode(const QString &text)
{
    bool ok = false;
    encode(text, &ok);
    return ok;
}

QString unencodableCharacters(const QString &text)
{
    QString found;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!canEncode(character) && !found.contains(character))
            found += character;
        i += length;
    }
    return found;
}

} // namespace carnea::cp932
