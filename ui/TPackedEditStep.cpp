#include "TPackedEditStep.h"

#include "LngVarint.h"

namespace {

void PutNumber(QByteArray &Out, quint64 N)
{
    quint8 bytes[10];
    const quint8 *end = LngVarint::Put(bytes, N);
    Out.append(reinterpret_cast<const char *>(bytes), end - bytes);
}

// A text of its own: its UTF-8 size times two, then its bytes; its UTF-8 size.
qsizetype PutText(QByteArray &Out, const QString &Text)
{
    if (Text.isEmpty()) {
        Out.append('\0');
        return 0;
    }
    const QByteArray utf8 = Text.toUtf8();
    PutNumber(Out, quint64(utf8.size()) << 1);
    Out.append(utf8);
    return utf8.size();
}

QString GetOwnText(quint64 Tag, const quint8 *&P)
{
    const auto size = qsizetype(Tag >> 1);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(P), size);
    P += size;
    return text;
}

} // namespace

TPackedEditStep::TPackedEditStep(QString Title, int Sheet, int Row,
                                 const QList<TEditChange> &Changes)
    : TPackedEditStep(std::move(Title), Sheet, Row)
{
    qsizetype estimate = 0;
    for (const TEditChange &change : Changes)
        estimate += 8 + change.Before.size() + change.After.size();
    FData.reserve(estimate);
    for (const TEditChange &change : Changes)
        Add(change.Sheet, change.Row, change.Before, change.After);
    Finish();
}

TPackedEditStep::TPackedEditStep(QString Title, int Sheet, int Row)
    : FTitle(std::move(Title)), FSheet(Sheet), FRow(Row)
{
}

quint8 *TPackedEditStep::putPlace(quint8 *Out, int Sheet, int Row)
{
    // A fill goes through its sheets in turn and their rows in order: mostly a byte each.
    Out = LngVarint::Put(Out, LngVarint::Zigzag(qint64(Sheet) - FLastSheet));
    Out = LngVarint::Put(Out, LngVarint::Zigzag(qint64(Row) - FLastRow));
    FLastSheet = Sheet;
    FLastRow = Row;
    return Out;
}

void TPackedEditStep::Add(int Sheet, int Row, const QString &Before, const QString &After)
{
    quint8 place[20];
    FData.append(reinterpret_cast<const char *>(place), putPlace(place, Sheet, Row) - place);
    FOwnTextBytes += PutText(FData, Before);
    FOwnTextBytes += PutText(FData, After);
    FTextBytes += (Before.size() + After.size()) * qsizetype(sizeof(QChar));
    ++FCount;
}

qint32 TPackedEditStep::ShareText(const QString &Text)
{
    FShared.append(Text.toUtf8());
    FSharedEnds.push_back(quint32(FShared.size()));
    FSharedSizes.push_back(Text.size());
    return qint32(FSharedEnds.size() - 1);
}

void TPackedEditStep::AddShared(int Sheet, int Row, const QString &Before, qint32 After)
{
    Q_ASSERT(After >= 0 && size_t(After) < FSharedEnds.size());
    quint8 bytes[32];
    quint8 *end = putPlace(bytes, Sheet, Row);
    if (Before.isEmpty()) {
        // A fill's change (an untranslated entry given a text): its bytes appended at once.
        *end++ = 0;
    } else {
        FData.append(reinterpret_cast<const char *>(bytes), end - bytes);
        FOwnTextBytes += PutText(FData, Before);
        end = bytes;
    }
    end = LngVarint::Put(end, (quint64(quint32(After)) << 1) | 1);
    FData.append(reinterpret_cast<const char *>(bytes), end - bytes);
    FTextBytes += (Before.size() + FSharedSizes[size_t(After)]) * qsizetype(sizeof(QChar));
    ++FCount;
}

void TPackedEditStep::Finish()
{
    // Large texts of their own ("Tout remplacer" over many entries) repeat much of each other:
    // the fastest level of compression takes most of that. The numbers and shared texts' names
    // of a fill are a few bytes a change already, and compressing them would cost more time
    // than it saves memory.
    if (FOwnTextBytes >= CompressFrom) {
        FData = qCompress(FData, 1);
        FCompressed = true;
    }
    FData.squeeze();
    FShared.squeeze();
    FSharedEnds.shrink_to_fit();
    FSharedSizes = {};
}

void TPackedEditStep::ForEach(const std::function<void(const TEditChange &Change)> &Visit) const
{
    const QByteArray data = FCompressed ? qUncompress(FData) : FData;
    const auto *p = reinterpret_cast<const quint8 *>(data.constData());
    // Each shared text made a string once, at its first change.
    std::vector<QString> shared(FSharedEnds.size());
    TEditChange change;
    qint64 sheet = 0;
    qint64 row = 0;
    for (qsizetype i = 0; i < FCount; ++i) {
        sheet += LngVarint::Unzigzag(LngVarint::Get(p));
        row += LngVarint::Unzigzag(LngVarint::Get(p));
        change.Sheet = int(sheet);
        change.Row = int(row);
        change.Before = GetOwnText(LngVarint::Get(p), p);
        const quint64 after = LngVarint::Get(p);
        if (after & 1) {
            const size_t k = size_t(after >> 1);
            if (shared[k].isNull()) {
                const quint32 start = k == 0 ? 0 : FSharedEnds[k - 1];
                shared[k] = QString::fromUtf8(FShared.constData() + start, FSharedEnds[k] - start);
            }
            change.After = shared[k];
        } else {
            change.After = GetOwnText(after, p);
        }
        Visit(change);
    }
}

qsizetype TPackedEditStep::MemoryUsed() const
{
    // The title of a single edit is a literal, held by none.
    const qsizetype title = FTitle.isDetached() ? FTitle.capacity() * 2 : 0;
    return FData.capacity() + FShared.capacity() + qsizetype(FSharedEnds.capacity() * sizeof(quint32))
           + title;
}
