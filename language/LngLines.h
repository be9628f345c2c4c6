#pragma once

#include <QByteArrayView>

#include <cstring>

// The pure line rules of a language file, on bytes.
namespace LngLines {

enum class TLineKind { Blank, Comment, Header, Entry, Bare };

// Removes every byte up to 32 from both ends; no other byte.
QByteArrayView Trim(QByteArrayView line);
QByteArrayView TrimLeft(QByteArrayView line);
QByteArrayView TrimRight(QByteArrayView line);

// Sorts a trimmed line into its kind, tested in this order: blank, comment (";"),
// header ("[" ... "]"), entry (holds "="), bare line.
TLineKind Classify(QByteArrayView trimmed);

// The name of a trimmed header line: the text between its brackets, trimmed.
QByteArrayView HeaderName(QByteArrayView trimmed);

// Cuts text into lines at CR LF, a lone CR or a lone LF. A break at the very end adds no line.
// The next CR and the next LF are each searched once with memchr, so mixed or CR-only text
// stays one pass.
class TLineSplitter
{
public:
    explicit TLineSplitter(QByteArrayView text)
        : FBegin(text.data()), FPos(text.data()), FEnd(text.data() + text.size()) {}

    bool Next(QByteArrayView &line)
    {
        if (FPos >= FEnd)
            return false;
        if (FCr < FPos)
            FCr = find('\r');
        if (FLf < FPos)
            FLf = find('\n');
        const char *stop = FCr < FLf ? FCr : FLf;
        line = QByteArrayView(FPos, stop - FPos);
        if (stop == FEnd)
            FPos = FEnd;
        else if (*stop == '\r' && stop + 1 < FEnd && stop[1] == '\n')
            FPos = stop + 2;
        else
            FPos = stop + 1;
        return true;
    }

    // Offset of a line returned by Next in the text.
    qsizetype Offset(QByteArrayView line) const { return line.data() - FBegin; }

private:
    const char *find(char c) const
    {
        const void *hit = std::memchr(FPos, c, size_t(FEnd - FPos));
        return hit ? static_cast<const char *>(hit) : FEnd;
    }

    const char *FBegin;
    const char *FPos;
    const char *FEnd;
    const char *FCr = nullptr;
    const char *FLf = nullptr;
};

} // namespace LngLines
