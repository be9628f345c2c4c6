#include "LngSuggestions.h"

#include "LngCodec.h"
#include "LngMarkers.h"
#include "LngTally.h"
#include "TLngSheetPair.h"
#include "UProject.h"
#include "Utf8Sequence.h"

#include <QVarLengthArray>

#include <array>
#include <limits>
#include <cstring>

namespace {

// Well-formed UTF-8 as the decoder reads it. The noncharacters U+FFFE and U+FFFF are refused
// too, so that they take the safe path through the decoder whatever it makes of them.
bool PlainUtf8(QByteArrayView Bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(Bytes.data());
    const uchar *end = p + Bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t c;
        const qsizetype n = Utf8Sequence::Read(p, end, &c);
        if (n == 0 || c == 0xFFFE || c == 0xFFFF)
            return false;
        p += n;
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
    FMode = TMode::Unset;
    FRawTexts = {};
    FSlots.Clear();
    FOwned.clear();
    FArena.clear();
    FArenaUsed = 0;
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

quint32 TLngSuggestions::rawHash(QByteArrayView Bytes)
{
    // Qt's seeded hash: no file can be made to collide on purpose.
    return quint32(qHash(Bytes, QHashSeed::globalSeed()));
}

bool TLngSuggestions::sameRaw(qint32 Text, QByteArrayView Bytes) const
{
    const TRawText &t = FRawTexts[Text];
    return t.size == quint32(Bytes.size())
           && (t.size == 0 || std::memcmp(t.data, Bytes.data(), t.size) == 0);
}

qint32 TLngSuggestions::findRaw(QByteArrayView Bytes, quint32 Hash) const
{
    return FSlots.Find(Hash, [&](qint32 k) { return sameRaw(k, Bytes); });
}

qint32 TLngSuggestions::addRaw(const TRawText &Text, quint32 Hash)
{
    const QByteArrayView bytes(Text.data, qsizetype(Text.size));
    const auto index = qint32(FRawTexts.Size());
    const qint32 earlier = FSlots.PutFirst(Hash, index, [&](qint32 k) { return sameRaw(k, bytes); });
    if (earlier >= 0)
        return earlier;
    FRawTexts.Push(TRawText(Text));
    return index;
}

bool TLngSuggestions::canonicalBytes(const QString &Text, QByteArray &Bytes) const
{
    if (FRule == LngFold::TRule::Ansi) {
        if (!LngCodec::EncodeAnsi(Text, Bytes))
            return false;
    } else {
        Bytes = Text.toUtf8();
        if (!PlainUtf8(Bytes))
            return false;
    }
    if (Bytes.size() > qsizetype(std::numeric_limits<quint32>::max()))
        return false;
    return LngFold::TKey{FRule, LngFold::TName(QByteArrayView(Bytes))}.Text() == Text;
}

QByteArrayView TLngSuggestions::copyAside(QByteArrayView Bytes)
{
    // A long text is left where it stands: its comparison is long anyway.
    if (Bytes.size() > ArenaBlock / 16)
        return Bytes;
    if (FArena.empty() || ArenaBlock - FArenaUsed < Bytes.size()) {
        FArena.emplace_back(new char[size_t(ArenaBlock)]);
        FArenaUsed = 0;
    }
    char *at = FArena.back().get() + FArenaUsed;
    std::memcpy(at, Bytes.data(), size_t(Bytes.size()));
    FArenaUsed += Bytes.size();
    return {at, Bytes.size()};
}

qsizetype TLngSuggestions::promote(qint32 Text)
{
    TRawText &t = FRawTexts[Text];
    if (!t.isPending())
        return t.list();
    const QByteArrayView bytes(t.data, qsizetype(t.size));
    const QByteArray text = LngFold::TKey{FRule, LngFold::TName(bytes)}.Text().toUtf8();
    const qsizetype list = listOf(text, false);
    const LngFold::TRule rule = t.translationRule();
    const QByteArrayView translation = copyAside(t.translation());
    const QByteArray translated = LngFold::TKey{rule, LngFold::TName(translation)}.Text().toUtf8();
    // Seen before every candidate to come; already counted among the texts with a translation.
    QList<TCandidate> &candidates = FLists[size_t(list)];
    if (candidates.isEmpty()) {
        candidates.append({translated, 1, -1, translation, rule, true});
    } else {
        // Not met (a pending text has no list), but harmless: counted once.
        countText(candidates, translated, false, translation, rule);
        --FNonEmpty;
    }
    t = TRawText::Listed(copyAside(bytes), list);
    return list;
}

void TLngSuggestions::useRule(LngFold::TRule Rule)
{
    if (FMode == TMode::Mixed || (FMode == TMode::OneRule && FRule == Rule))
        return;
    if (FMode == TMode::OneRule) {
        // A second rule: every text gets its list, and the lookup by bytes ends.
        for (qint32 i = 0; i < qint32(FRawTexts.Size()); ++i)
            promote(i);
        FRawTexts = {};
        FSlots.Clear();
        FOwned.clear();
        FMode = TMode::Mixed;
        return;
    }
    FMode = TMode::OneRule;
    FRule = Rule;
    // The texts given as strings so far are found by their bytes from now on too.
    for (auto it = FTexts.cbegin(); it != FTexts.cend(); ++it) {
        QByteArray bytes;
        if (!canonicalBytes(LngCodec::Utf8Decoder().decode(it.key()), bytes))
            continue;
        const QByteArray &kept = FOwned.emplace_back(std::move(bytes));
        addRaw(TRawText::Listed(kept, *it), rawHash(kept));
    }
}

qsizetype TLngSuggestions::listOfText(const QString &Reference, bool Create)
{
    QByteArray bytes;
    if (FMode == TMode::OneRule && canonicalBytes(Reference, bytes)) {
        const quint32 hash = rawHash(bytes);
        const qint32 known = findRaw(bytes, hash);
        if (known >= 0)
            return promote(known);
        if (!Create)
            return -1;
        const qsizetype list = listOf(Reference.toUtf8(), false);
        const QByteArray &kept = FOwned.emplace_back(std::move(bytes));
        addRaw(TRawText::Listed(kept, list), hash);
        return list;
    }
    if (Create)
        return listOf(Reference.toUtf8(), false);
    const auto it = FTexts.constFind(Reference.toUtf8());
    return it == FTexts.constEnd() ? -1 : *it;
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
                                bool Copied, QByteArrayView Raw, LngFold::TRule Rule,
                                qint64 Times)
{
    const bool hasRaw = !Raw.isEmpty();
    for (TCandidate &c : Candidates) {
        if (c.Text == Translation) {
            c.Count += Times;
            if (hasRaw && !c.HasRaw) {
                c.Raw = copyAside(Raw);
                c.RawRule = Rule;
                c.HasRaw = true;
            }
            return;
        }
    }
    if (Candidates.isEmpty())
        ++FNonEmpty;
    Candidates.append({Kept(Translation, Copied), Times, FSeen++, hasRaw ? copyAside(Raw) : Raw, Rule, hasRaw});
}

void TLngSuggestions::Add(const QString &Reference, const QString &Translation)
{
    Add(Reference, Translation, 1);
}

void TLngSuggestions::Add(const QString &Reference, const QString &Translation, qint64 Times)
{
    if (Times <= 0 || IsUntranslated(Translation))
        return;
    countText(FLists[size_t(listOfText(Reference, true))], Translation.toUtf8(), false, {},
              LngFold::TRule::Ansi, Times);
}

void TLngSuggestions::Remove(const QString &Reference, const QString &Translation)
{
    if (IsUntranslated(Translation))
        return;
    const qsizetype list = listOfText(Reference, false);
    if (list < 0)
        return;
    const QByteArray text = Translation.toUtf8();
    QList<TCandidate> &candidates = FLists[size_t(list)];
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

void TLngSuggestions::addByText(const TLngSheetLines &Reference,
                                const TLngSheetPair::TValue &Original,
                                const TLngSheetLines &Translation,
                                const TLngSheetPair::TValue &Value, QByteArray &ReferenceScratch,
                                QByteArray &TranslationScratch)
{
    bool referenceCopied = false, translationCopied = false;
    const QByteArray text = Utf8Of(Reference, Original, ReferenceScratch, referenceCopied);
    // A text with bytes of its own under the index's rule may be known by them.
    const qsizetype list = FMode == TMode::OneRule
                               ? listOfText(LngCodec::Utf8Decoder().decode(text), true)
                               : listOf(text, referenceCopied);
    QList<TCandidate> &candidates = FLists[size_t(list)];
    if (!Value.isText && countRaw(candidates, Value.bytes, Translation.rule))
        return;
    const QByteArray translated = Utf8Of(Translation, Value, TranslationScratch, translationCopied);
    countText(candidates, translated, translationCopied,
              Value.isText ? QByteArrayView() : Value.bytes, Translation.rule);
}

void TLngSuggestions::AddSheet(const TLngSheetPair &Pair)
{
    AddSheet(Pair, {});
}

void TLngSuggestions::AddSheet(const TLngSheetPair &Pair, std::span<const qint8> States)
{
    const bool known = !States.empty() && States.size() == size_t(Pair.Count());
    const auto untranslated = [&](int i) {
        return known ? States[size_t(i)] == qint8(TEntryState::Untranslated) : Pair.Untranslated(i);
    };
    const TLngSheetLines &reference = Pair.OriginalLines();
    const TLngSheetLines &translation = Pair.TranslationLines();
    KeepBuffer(reference.bytes);
    KeepBuffer(translation.bytes);
    useRule(reference.rule);
    QByteArray referenceScratch, translationScratch;
    bool translationCopied = false;
    // The hashes of the sheet's reference texts first, each slot asked for ahead of its use: a
    // project of mostly distinct texts makes a large table, mostly outside the caches.
    // A table still within the second-level cache (up to 2^16 texts, a megabyte of slots) is
    // served as well without.
    constexpr int Ahead = 8;
    constexpr qint64 LargeTable = qint64(1) << 16;
    QVarLengthArray<quint32, 256> hashes(Pair.Count());
    const bool byBytes = FMode == TMode::OneRule;
    const bool ahead = byBytes && FRawTexts.Size() >= LargeTable;
    if (ahead) {
        for (int i = 0; i < Pair.Count(); ++i) {
            hashes[i] = 0;
            if (untranslated(i))
                continue;
            const TLngSheetPair::TValue original = Pair.OriginalValue(i);
            if (!original.isText)
                hashes[i] = rawHash(original.bytes);
        }
    }
    for (int i = 0; i < Pair.Count(); ++i) {
        if (ahead && i + Ahead < Pair.Count())
            FSlots.Prefetch(hashes[i + Ahead]);
        if (untranslated(i))
            continue;
        const TLngSheetPair::TValue original = Pair.OriginalValue(i);
        const TLngSheetPair::TValue value = Pair.TranslationValue(i);
        // The common case: both texts are bytes of their files, the reference's in the form
        // the index keys them by.
        if (!byBytes || original.isText || value.isText
            || original.bytes.size() > qsizetype(std::numeric_limits<quint32>::max())
            || value.bytes.isEmpty() || value.bytes.size() > TRawText::MaxPendingSize
            || (FRule == LngFold::TRule::Unicode && !PlainUtf8(original.bytes))) {
            addByText(reference, original, translation, value, referenceScratch, translationScratch);
            continue;
        }
        const quint32 hash = ahead ? hashes[i] : rawHash(original.bytes);
        const auto added = qint32(FRawTexts.Size());
        const qint32 known =
            addRaw(TRawText::Pending(original.bytes, value.bytes, translation.rule), hash);
        if (known == added) {
            // Translated here only, so far: two spans, nothing allocated.
            ++FNonEmpty;
            continue;
        }
        const TRawText &t = FRawTexts[known];
        QList<TCandidate> &candidates = FLists[size_t(t.isPending() ? promote(known) : t.list())];
        if (countRaw(candidates, value.bytes, translation.rule))
            continue;   // a translation met before, recognised without converting it
        const QByteArray translated =
            Utf8Of(translation, value, translationScratch, translationCopied);
        countText(candidates, translated, translationCopied, value.bytes, translation.rule);
    }
}

void TLngSuggestions::AddSheet(const TLngProject &Project, const QString &Sheet)
{
    AddSheet(TLngSheetPair(Project, Sheet));
}

QString TLngSuggestions::Best(const QString &Reference) const
{
    qsizetype list = -1;
    QByteArray bytes;
    if (FMode == TMode::OneRule && canonicalBytes(Reference, bytes)) {
        const qint32 known = findRaw(bytes, rawHash(bytes));
        if (known < 0)
            return {};
        const TRawText &t = FRawTexts[known];
        if (t.isPending())
            return LngFold::TKey{t.translationRule(), LngFold::TName(t.translation())}.Text();
        list = t.list();
    } else {
        const auto it = FTexts.constFind(Reference.toUtf8());
        if (it == FTexts.constEnd())
            return {};
        list = *it;
    }
    const TCandidate *best = nullptr;
    for (const TCandidate &c : FLists[size_t(list)]) {
        if (!best || c.Count > best->Count
            || (c.Count == best->Count && c.FirstSeen < best->FirstSeen))
            best = &c;
    }
    return best ? LngCodec::Utf8Decoder().decode(best->Text) : QString();
}
