#pragma once

#include <QApplication>
#include <QString>

class QTranslator;

// The application object: its title names the error boxes, and an error that leaves any event
// handler is reported instead of ending the program.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    void SetTitle(const QString &Title);

    bool notify(QObject *Receiver, QEvent *Event) override;

    // True when Qt's own French texts were found and installed.
    bool SpeaksFrench() const;

private:
    QTranslator *FQtFrench = nullptr;
};

// The application title of a program file: its name up to the first ".", every character
// after the first in lower case ("/opt/v/Velmora.bin" gives "Velmora").
QString ApplicationTitleFor(const QString &ProgramFilePath);
