#include "TPackedEditStep.h"

#include "LngVarint.h"

namespace {

void PutNumber(QByteArray &Out, quint64 N)
{
    quint8 bytes[10];
    const quint8 *end = LngVarint::Put(bytes, N);
    Out.append(reinterpret_cast<const char *>(bytes), end - bytes);
}

void PutText(QByteArray &Out, const QString &Text)
{
    const QByteArray utf8 = Text.toUtf8();
    PutNumber(Out, quint64(utf8.size()));
    Out.append(utf8);
}

QString GetText(const quint8 *&P)
{
    const auto size = qsizetype(LngVarint::Get(P));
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

void TPackedEditStep::Add(int Sheet, int Row, const QString &Before, const QString &After,
                          const QByteArray *AfterUtf8)
{
    PutNumber(FData, quint64(quint32(Sheet)));
    PutNumber(FData, quint64(quint32(Row)));
    PutText(FData, Before);
    if (AfterUtf8) {
        PutNumber(FData, quint64(AfterUtf8->size()));
        FData.append(*AfterUtf8);
    } else {
        PutText(FData, After);
    }
    FTextBytes += (Before.size() + After.size()) * qsizetype(sizeof(QChar));
    ++FCount;
}

void TPackedEditStep::Finish()
{
    // A large step (a fill) repeats its texts and numbers: the fastest level of compression
    // takes most of that.
    if (FData.size() >= CompressFrom) {
        FData = qCompress(FData, 1);
        FCompressed = true;
    }
    FData.squeeze();
}

void TPackedEditStep::ForEach(const std::function<void(const TEditChange &Change)> &Visit) const
{
    const QByteArray data = FCompressed ? qUncompress(FData) : FData;
    const auto *p = reinterpret_cast<const quint8 *>(data.constData());
    TEditChange change;
    for (qsizetype i = 0; i < FCount; ++i) {
        change.Sheet = int(qint32(quint32(LngVarint::Get(p))));
        change.Row = int(qint32(quint32(LngVarint::Get(p))));
        change.Before = GetText(p);
        change.After = GetText(p);
        Visit(change);
    }
}

qsizetype TPackedEditStep::MemoryUsed() const
{
    // The title of a single edit is a literal, held by none.
    const qsizetype title = FTitle.isDetached() ? FTitle.capacity() * 2 : 0;
    return FData.capacity() + title;
}
