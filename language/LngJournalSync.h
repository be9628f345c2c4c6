#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Syncs a file and its folder to the disk on a thread of its own, so that the thread that wrote
// the file never waits for the disk: what was written is safe from a kill or a crash at once
// (the system holds it), and from a power cut once the sync is done, a few milliseconds later.
// Requests that come while a sync runs are served by one more sync.
class TLngJournalSync
{
public:
    explicit TLngJournalSync(const QString &Path);
    // Ends after the last sync asked for.
    ~TLngJournalSync();

    TLngJournalSync(const TLngJournalSync &) = delete;
    TLngJournalSync &operator=(const TLngJournalSync &) = delete;

    // Asks for a sync of the file and its folder; returns at once. A missing file is no error.
    void Request();
    // Waits until every sync asked for so far is done.
    void Wait();
    // The errno of the last sync that failed since the last call, 0 for none.
    int TakeError();

private:
    void Run();

    QByteArray FPath;
    QByteArray FFolder;
    std::mutex FLock;
    std::condition_variable FChanged;
    quint64 FAsked = 0;
    quint64 FDone = 0;
    bool FStop = false;
    std::atomic<int> FError{0};
    std::thread FThread;
};
