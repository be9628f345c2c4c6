#include "LngDocumentWriter.h"

#include "TextTrim.h"

namespace LngDocumentWriter {

namespace {

class TDocumentWriter
{
public:
    TDocumentWriter(TLngWriter &out, const TLngStore &store)
        : FOut(out), FStore(store), FText(store.Text()) {}

    void Write()
    {
        // An empty document keeps its mark too: saved as zero bytes, it would be read back as
        // Windows-1252.
        if (FStore.encoding != TLngEncoding::Windows1252)
            FOut.Append("\xEF\xBB\xBF");   // U+FEFF, the mark (the writer gives UTF-16 its own)
        for (qint64 i = 0; i < FStore.sectionCount && !FOut.Failed(); ++i) {
            const TLngSection s = FStore.sections[i];
            FOut.Append('[');
            if (s.nameStart < 0)
                writeOwned(FText.Owned(s.nameStart));
            else
                FOut.Append(FStore.HeaderName(s.nameStart));
            FOut.Append("]\r\n");
            writeLines(s);
            FOut.Append("\r\n");
        }
    }

private:
    void writeOwned(const QString &text)
    {
        if (FStore.Rule() == LngFold::TRule::Ansi) {
            LngCodec::EncodeAnsi(text, FEncoded);
            FOut.Append(FEncoded);
        } else {
            FOut.Append(text.toUtf8());
        }
    }

    void writeLine(const TLngLine &l)
    {
        if (l.start < 0) {
            writeOwned(FText.Owned(l.start));
        } else if (l.eq == TLngLine::NoEq) {
            FOut.Append(FText.Span(l.start, l.len));
        } else {
            FOut.Append(LngLines::TrimRight(FText.Span(l.start, l.eq)));
            FOut.Append('=');
            FOut.Append(FText.ValueBytes(l));
        }
        FOut.Append("\r\n");
    }

    // The end of a line read from the file when the file holds it as it is written, CR LF
    // included (no blanks around its "="); else -1.
    qint64 endAsWritten(const TLngLine &l) const
    {
        if (l.start < 0)
            return -1;
        const auto *b = reinterpret_cast<const unsigned char *>(FStore.bytes->Data() + l.start);
        if (l.eq != TLngLine::NoEq
            && ((l.eq > 0 && TextTrim::IsBlank(char(b[l.eq - 1])))
                || (l.eq + 1 < l.len && TextTrim::IsBlank(char(b[l.eq + 1])))))
            return -1;
        const qint64 end = l.start + l.len + 2;
        if (end > FStore.bytes->Size() || b[l.len] != '\r' || b[l.len + 1] != '\n')
            return -1;
        return end;
    }

    // Lines that follow each other in the file as they are written go out as one span: most of
    // a large file is copied in a few pieces instead of four per line.
    void writeLines(const TLngSection &s)
    {
        const qint64 n = FStore.LineCount(s);
        qint64 j = 0;
        while (j < n) {
            const TLngLine &first = FStore.Line(s, j++);
            qint64 end = endAsWritten(first);
            if (end < 0) {
                writeLine(first);
                continue;
            }
            while (j < n && FStore.Line(s, j).start == end) {
                const qint64 next = endAsWritten(FStore.Line(s, j));
                if (next < 0)
                    break;
                end = next;
                ++j;
            }
            FOut.Append(FText.Span(first.start, end - first.start));
        }
    }

    TLngWriter &FOut;
    const TLngStore &FStore;
    const TLngLineText FText;
    QByteArray FEncoded;   // reused for every written name and line
};

} // namespace

void Write(TLngWriter &out, const TLngStore &store)
{
    TDocumentWriter(out, store).Write();
}

} // namespace LngDocumentWriter
