#include "LngSuggestions.h"

#include "LngCodec.h"
#include "LngMarkers.h"
#include "TLngSheetPair.h"
#include "UProject.h"

#include <QRandomGenerator>

#include <array>
#include <cstring>

namespace {

// Well-formed UTF-8 as the decoder reads it (no overlong forms, surrogates or code points past
// U+10FFFF). The noncharacters U+FFFE and U+FFFF are refused too, so that they take the safe
// path through the decoder whatever it makes of them.
bool PlainUtf8(QByteArrayView Bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(Bytes.data());
    const uchar *end = p + Bytes.size();
    while (p < end) {
        const uchar c = *p++;
        if (c < 0x80)
            continue;
        int more;
        uchar low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p < more || p[0] < low || p[0] > high)
            return false;
        for (int k = 1; k < more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        if (c == 0xEF && p[0] == 0xBF && p[1] >= 0xBE)
            return false;
        p += more;
    }
    return true;
}

// The offset of the first byte of 0x80 or above, eight bytes at a time; the size when none.
qsizetype firstHigh(const char *Data, qsizetype Size)
{
    qsizetype i = 0;
    for (; Q_BYTE_ORDER == Q_LITTLE_ENDIAN && Size - i >= 8; i += 8) {
        quint64 w;
        std::memcpy(&w, Data + i, 8);
        if (const quint64 high = w & 0x8080808080808080ull)
            return i + qsizetype(__builtin_ctzll(high) / 8);
    }
    for (; i < Size; ++i)
        if (static_cast<unsigned char>(Data[i]) >= 0x80)
            return i;
    return Size;
}

// The UTF-8 form of every Windows-1252 byte: its length and up to three bytes.
struct TAnsiUtf8
{
    std::array<std::array<char, 4>, 256> bytes;
    std::array<quint8, 256> length;
};

const TAnsiUtf8 &ansiUtf8()
{
    static const TAnsiUtf8 table = [] {
        TAnsiUtf8 t{};
        for (int b = 0; b < 256; ++b) {
            const char32_t u = LngCodec::AnsiChar(static_cast<unsigned char>(b));
            auto &out = t.bytes[size_t(b)];
            if (u < 0x80) {
                out[0] = char(u);
                t.length[size_t(b)] = 1;
            } else if (u < 0x800) {
                out[0] = char(0xC0 | (u >> 6));
                out[1] = char(0x80 | (u & 0x3F));
                t.length[size_t(b)] = 2;
            } else {
                out[0] = char(0xE0 | (u >> 12));
                out[1] = char(0x80 | ((u >> 6) & 0x3F));
                out[2] = char(0x80 | (u & 0x3F));
                t.length[size_t(b)] = 3;
            }
        }
        return t;
    }();
    return table;
}

// The UTF-8 form of a stored value's text: the file's own bytes when they already are that
// form (ASCII, or well-formed UTF-8 in a Unicode file), else the text re-encoded into Scratch.
// The result only points at those bytes: Copied says whether it points into Scratch.
QByteArray Utf8Of(const TLngSheetLines &Lines, const TLngSheetPair::TValue &Value,
                  QByteArray &Scratch, bool &Copied)
{
    Copied = true;
    if (Value.isText) {
        Scratch = Value.text.toUtf8();
        return QByteArray::fromRawData(Scratch.constData(), Scratch.size());
    }
    const QByteArrayView bytes = Value.bytes;
    const char *const data = bytes.data();
    const qsizetype size = bytes.size();
    const qsizetype high = firstHigh(data, size);
    if (high == size || (Lines.rule == LngFold::TRule::Unicode && PlainUtf8(bytes.sliced(high)))) {
        Copied = false;
        return QByteArray::fromRawData(data, size);
    }
    if (Lines.rule == LngFold::TRule::Ansi) {
        // The ASCII before the first other byte is copied as it stands; from there each byte's
        // form is copied whole (four bytes, of which its length count), so the buffer has room
        // for one more.
        const TAnsiUtf8 &table = ansiUtf8();
        if (Scratch.size() < size * 3 + 1)
            Scratch.resize(size * 3 + 1);
        char *const start = Scratch.data();
        std::memcpy(start, data, size_t(high));
        char *out = start + high;
        for (qsizetype i = high; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            std::memcpy(out, table.bytes[b].data(), 4);
            out += table.length[b];
        }
        return QByteArray::fromRawData(start, out - start);
    }
    Scratch = LngFold::TKey{Lines.rule, LngFold::TName(bytes)}.Text().toUtf8();
    return QByteArray::fromRawData(Scratch.constData(), Scratch.size());
}

// A hash of bytes, eight at a time, for the look-up of texts by their bytes. The seed is drawn
// once per index, so that no file can be made to collide on purpose.
quint64 RawHash(QByteArrayView Bytes, quint64 Seed)
{
    const char *p = Bytes.data();
    qsizetype n = Bytes.size();
    quint64 h = Seed ^ (quint64(n) * 0x9E3779B97F4A7C15ull);
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    if (n > 0) {
        quint64 w = 0;
        std::memcpy(&w, p, size_t(n));
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 29;
    }
    return h ^ (h >> 32);
}

// A lasting copy of a text that points into a scratch buffer.
QByteArray Kept(const QByteArray &Text, bool Copied)
{
    return Copied ? QByteArray(Text.constData(), Text.size()) : Text;
}

} // namespace

void TLngSuggestions::Clear()
{
    FLists.clear();
    FTexts.clear();
    FNonEmpty = 0;
    FRaw.clear();
    FRawUsed = 0;
    FSeen = 0;
    FBuffers.clear();
}

qsizetype TLngSuggestions::listOf(const QByteArray &Reference, bool Copied)
{
    auto it = FTexts.find(Reference);
    if (it == FTexts.end()) {
        FLists.emplace_back();
        it = FTexts.insert(Kept(Reference, Copied), qsizetype(FLists.size()) - 1);
    }
    return *it;
}

qsizetype TLngSuggestions::rawListOf(LngFold::TRule Rule, QByteArrayView Raw) const
{
    if (FRaw.empty())
        return -1;
    const quint64 hash = RawHash(Raw, FSeed);
    const size_t mask = FRaw.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const TRawText &t = FRaw[i];
        if (t.list < 0)
            return -1;
        if (t.hash == hash && t.rule == Rule && t.size == Raw.size()
            && (t.size == 0 || std::memcmp(t.data, Raw.data(), size_t(t.size)) == 0))
            return t.list;
    }
}

void TLngSuggestions::putRaw(LngFold::TRule Rule, QByteArrayView Raw, qsizetype List)
{
    if ((FRawUsed + 1) * 2 > qsizetype(FRaw.size())) {
        if (FRaw.empty())
            FSeed = QRandomGenerator::global()->generate64();
        std::vector<TRawText> old(FRaw.empty() ? 64 : FRaw.size() * 2);
        old.swap(FRaw);
        const size_t mask = FRaw.size() - 1;
        for (const TRawText &t : old) {
            if (t.list < 0)
                continue;
            size_t i = size_t(t.hash) & mask;
            while (FRaw[i].list >= 0)
                i = (i + 1) & mask;
            FRaw[i] = t;
        }
    }
    const quint64 hash = RawHash(Raw, FSeed);
    const size_t mask = FRaw.size() - 1;
    size_t i = size_t(hash) & mask;
    while (FRaw[i].list >= 0)
        i = (i + 1) & mask;
    FRaw[i] = TRawText{Raw.data(), Raw.size(), hash, List, Rule};
    ++FRawUsed;
}

bool TLngSuggestions::countRaw(QList<TCandidate> &Candidates, QByteArrayView Raw,
                               LngFold::TRule Rule)
{
    // Equal bytes under one rule are one text; different bytes may still be (a malformed
    // sequence and its replacement character), which the UTF-8 comparison then finds.
    for (TCandidate &c : Candidates) {
        if (c.HasRaw && c.RawRule == Rule && c.Raw == Raw) {
            ++c.Count;
            return true;
        }
    }
    return false;
}

void TLngSuggestions::countText(QList<TCandidate> &Candidates, const QByteArray &Translation,
                                bool Copied, QByteArrayView Raw, LngFold::TRule Rule)
{
    const bool hasRaw = !Raw.isEmpty();
    for (TCandidate &c : Candidates) {
        if (c.Text == Translation) {
            ++c.Count;
            if (hasRaw && !c.HasRaw) {
                c.Raw = Raw;
                c.RawRule = Rule;
                c.HasRaw = true;
            }
            return;
        }
    }
    if (Candidates.isEmpty())
        ++FNonEmpty;
    Candidates.append({Kept(Translation, Copied), 1, FSeen++, Raw, Rule, hasRaw});
}

void TLngSuggestions::Add(const QString &Reference, const QString &Translation)
{
    if (IsUntranslated(Translation))
        return;
    countText(FLists[size_t(listOf(Reference.toUtf8(), false))], Translation.toUtf8(), false);
}

void TLngSuggestions::Remove(const QString &Reference, const QString &Translation)
{
    if (IsUntranslated(Translation))
        return;
    const auto it = FTexts.constFind(Reference.toUtf8());
    if (it == FTexts.constEnd())
        return;
    const QByteArray text = Translation.toUtf8();
    QList<TCandidate> &candidates = FLists[size_t(*it)];
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (candidates[i].Text == text) {
            if (--candidates[i].Count == 0) {
                candidates.removeAt(i);
                if (candidates.isEmpty())
                    --FNonEmpty;
            }
            break;
        }
    }
}

void TLngSuggestions::KeepBuffer(const std::shared_ptr<const TLngBuffer> &Bytes)
{
    if (!Bytes)
        return;
    for (const auto &kept : FBuffers)
        if (kept == Bytes)
            return;
    FBuffers.push_back(Bytes);
}

void TLngSuggestions::AddSheet(const TLngSheetPair &Pair)
{
    const TLngSheetLines &reference = Pair.OriginalLines();
    const TLngSheetLines &translation = Pair.TranslationLines();
    KeepBuffer(reference.bytes);
    KeepBuffer(translation.bytes);
    // Texts re-encoded go to scratch buffers and are copied only when the index keeps them:
    // most texts of a project stand many times.
    QByteArray referenceScratch, translationScratch;
    bool referenceCopied = false, translationCopied = false;
    for (int i = 0; i < Pair.Count(); ++i) {
        if (Pair.Untranslated(i))
            continue;
        // The reference text found by its bytes when met before; else in UTF-8, and its bytes
        // remembered.
        const TLngSheetPair::TValue original = Pair.OriginalValue(i);
        qsizetype list = original.isText ? -1 : rawListOf(reference.rule, original.bytes);
        if (list < 0) {
            const QByteArray text = Utf8Of(reference, original, referenceScratch, referenceCopied);
            list = listOf(text, referenceCopied);
            if (!original.isText)
                putRaw(reference.rule, original.bytes, list);
        }
        QList<TCandidate> &candidates = FLists[size_t(list)];
        const TLngSheetPair::TValue value = Pair.TranslationValue(i);
        if (!value.isText && countRaw(candidates, value.bytes, translation.rule))
            continue;   // a translation met before, recognised without converting it
        const QByteArray translated = Utf8Of(translation, value, translationScratch, translationCopied);
        countText(candidates, translated, translationCopied,
                  value.isText ? QByteArrayView() : value.bytes, translation.rule);
    }
}

void TLngSuggestions::AddSheet(const TLngProject &Project, const QString &Sheet)
{
    AddSheet(TLngSheetPair(Project, Sheet));
}

QString TLngSuggestions::Best(const QString &Reference) const
{
    const auto it = FTexts.constFind(Reference.toUtf8());
    if (it == FTexts.constEnd())
        return {};
    const TCandidate *best = nullptr;
    for (const TCandidate &c : FLists[size_t(*it)]) {
        if (!best || c.Count > best->Count
            || (c.Count == best->Count && c.FirstSeen < best->FirstSeen))
            best = &c;
    }
    return best ? LngCodec::Utf8Decoder().decode(best->Text) : QString();
}
