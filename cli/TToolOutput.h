#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QTextStream>

// Standard output or error of velmora-lng: the text stream the commands print through, over a
// file descriptor.
// - Text goes out as file names are written (PathRules::EncodeName): UTF-8, except the bytes of
//   a name that is no UTF-8, which go out as they are, so that "FILE:LINE:" names the file.
// - The first failed write (a full disk, /dev/full, a closed pipe) is kept with the system's
//   reason; what follows is dropped. The stream's status() then reads WriteFailed and
//   errorString() gives the reason, so that a report cut short ends as an error.
class TToolOutput : public QIODevice
{
public:
    explicit TToolOutput(int fd);
    ~TToolOutput() override;

    QTextStream &Text() { return FText; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool WriteAll(const QByteArray &bytes);

    int FFd;
    int FError = 0;
    // UTF-16 units from the stream not written yet: a trailing high surrogate waits for its pair.
    QByteArray FPending;
    // Last, so that it is flushed into this device before anything else goes.
    QTextStream FText;
};
