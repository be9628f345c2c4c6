#include "TLngSheetPass.h"

#include "TLngDocument.h"
#include "TLngSheetPair.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the two threads share, under one lock: which sheet is paired next, the sheets the helper
// paired and counted, and how far the calling thread has indexed.
struct TShared
{
    TShared(const TLngDocument &reference, const TLngDocument &translation, const QStringList &sheets)
        : reference(reference), translation(translation), sheets(sheets), done(size_t(sheets.size()))
    {
    }

    const TLngDocument &reference;
    const TLngDocument &translation;
    const QStringList &sheets;

    std::mutex lock;
    std::condition_variable changed;
    qsizetype next = 0;      // the first sheet that neither thread has taken
    qsizetype indexed = 0;   // sheets handed to Index so far
    bool stop = false;       // the calling thread gave up (Count or Index threw)
    // Who waits for the other: only then is the other woken (a wake-up per sheet of a few
    // entries would cost more than counting it).
    bool helperWaits = false;
    bool callerWaits = false;
    std::exception_ptr failed;   // what the helper's Count threw
    std::vector<std::unique_ptr<TLngSheetPair>> done;   // paired and counted by the helper

    // Sheet k paired. The documents' section look-ups (which move their cursors and may build
    // their index of names) are made under the lock; the pairing reads lent lines through
    // cursors of their own, and runs outside it.
    std::unique_ptr<TLngSheetPair> pair(qsizetype k, std::unique_lock<std::mutex> &held)
    {
        TLngSheetLines original = reference.SectionLinesLent(sheets[k]);
        TLngSheetLines translated = translation.SectionLinesLent(sheets[k]);
        held.unlock();
        return std::make_unique<TLngSheetPair>(std::move(original), std::move(translated));
    }

    void help(const TLngSheetPass::TStep &count)
    {
        try {
            std::unique_lock held(lock);
            for (;;) {
                helperWaits = true;
                changed.wait(held, [&] {
                    return stop || next >= sheets.size() || next - indexed < TLngSheetPass::Ahead;
                });
                helperWaits = false;
                if (stop || next >= sheets.size())
                    return;
                const qsizetype k = next++;
                std::unique_ptr<TLngSheetPair> p = pair(k, held);
                count(k, *p);
                held.lock();
                done[size_t(k)] = std::move(p);
                if (callerWaits)
                    changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard again(lock);
            failed = std::current_exception();
            changed.notify_all();
        }
    }
};

// Stops the helper and waits for it, however the calling thread leaves.
struct THelperJoin
{
    TShared &shared;
    std::thread &helper;

    ~THelperJoin()
    {
        {
            const std::lock_guard held(shared.lock);
            shared.stop = true;
        }
        shared.changed.notify_all();
        helper.join();
    }
};

} // namespace

void TLngSheetPass::RunHere(const TLngDocument &Reference, const TLngDocument &Translation,
                            const QStringList &Sheets, const TStep &Count, const TStep &Index)
{
    for (qsizetype k = 0; k < Sheets.size(); ++k) {
        const TLngSheetPair pair(Reference, Translation, Sheets[k]);
        Count(k, pair);
        Index(k, pair);
    }
}

void TLngSheetPass::Run(const TLngDocument &Reference, const TLngDocument &Translation,
                        const QStringList &Sheets, const TStep &Count, const TStep &Index)
{
    if (Sheets.size() < 2 || std::thread::hardware_concurrency() < 2) {
        RunHere(Reference, Translation, Sheets, Count, Index);
        return;
    }
    TShared shared(Reference, Translation, Sheets);
    std::thread helper([&] { shared.help(Count); });
    {
        const THelperJoin join{shared, helper};
        for (qsizetype k = 0; k < Sheets.size(); ++k) {
            std::unique_lock held(shared.lock);
            std::unique_ptr<TLngSheetPair> pair;
            while (!pair) {
                if (shared.done[size_t(k)]) {
                    pair = std::move(shared.done[size_t(k)]);
                    held.unlock();
                } else if (shared.next == k) {
                    // Not taken by the helper yet: paired and counted here.
                    ++shared.next;
                    pair = shared.pair(k, held);
                    Count(k, *pair);
                } else if (shared.failed) {
                    break;
                } else if (shared.next < Sheets.size() && shared.next - shared.indexed < Ahead) {
                    // Sheet k is the helper's and not done yet: rather than wait, the next sheet
                    // not taken is counted here, to be indexed in its turn.
                    const qsizetype later = shared.next++;
                    std::unique_ptr<TLngSheetPair> p = shared.pair(later, held);
                    Count(later, *p);
                    held.lock();
                    shared.done[size_t(later)] = std::move(p);
                } else {
                    shared.callerWaits = true;
                    shared.changed.wait(held, [&] { return shared.done[size_t(k)] || shared.failed; });
                    shared.callerWaits = false;
                }
            }
            if (!pair)
                break;   // the helper failed
            Index(k, *pair);
            pair.reset();
            held.lock();
            shared.indexed = k + 1;
            const bool wake = shared.helperWaits;
            held.unlock();
            if (wake)
                shared.changed.notify_all();
        }
    }
    if (shared.failed)
        std::rethrow_exception(shared.failed);
}
