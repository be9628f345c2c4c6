#pragma once

#include "main.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QComboBox;
class QFileDialog;

// A program folder of its own in a temporary directory for one test, language files written
// as the format wants them (Windows-1252, CR LF), and the error boxes recorded instead of shown.
class TWindowFixture
{
public:
    TWindowFixture();
    ~TWindowFixture();

    QString Folder;         // ends with "/"
    QString SettingsFile;   // Folder + "velmora.ini"
    QList<QPair<QString, QString>> Errors;   // title, text of every error box
    // The question asked after a failed save, answered with GoOn (false: stay, the default).
    QList<QPair<QString, QString>> Questions;   // title, text
    bool GoOn = false;
    // Every other question of the window (TQuestion), answered with Yes (true by default).
    QList<QString> Asked;
    bool Yes = true;
    // The question asked before a save that the file's encoding cannot hold, answered with
    // ToUtf8 (false: "Annuler").
    QList<QPair<QString, QString>> EncodingQuestions;   // title, text
    bool ToUtf8 = false;
    // The question about translations left in the recovery journal, answered with Resume
    // ("Reprendre", the default, or "Ignorer").
    QList<QPair<QString, QString>> ResumeQuestions;   // title, text
    bool Resume = true;

    QString Path(const QString &Relative) const { return Folder + Relative; }
    // Writes Text with "\n" turned into CR LF, encoded in Windows-1252; folders are made.
    void WriteLng(const QString &Relative, const QString &Text) const;
    void WriteRaw(const QString &Relative, const QByteArray &Bytes) const;
    bool Exists(const QString &Relative) const;
    // The file's text, decoded from Windows-1252, CR LF turned back into "\n".
    QString ReadLng(const QString &Relative) const;
    // The file's bytes, "<unreadable>" when it cannot be read.
    QByteArray ReadRaw(const QString &Relative) const;
    // The value of "last" in the settings file, as the file holds it ("" when absent).
    QString LastInSettings() const;

    // A window on this program folder. With Create, FormCreate runs (through the error guard,
    // as at the start); with Show, the window is shown and made active.
    std::unique_ptr<TLngTranslate> NewWindow(bool Create = true, bool Show = true) const;

    // Clicks "Ouvrir" and confirms Chosen (a path) in the file-open dialog.
    static void ChooseFile(TLngTranslate &Window, const QString &Chosen);
    // Opens "Nowhere/Demo.lng", whose folder is missing, and edits its first translation to
    // Text: a modified sheet that no save can write until the folder is made. Returns its path.
    QString OpenUnsavable(TLngTranslate &Window, const QString &Text) const;
    // Clicks "Ouvrir" and cancels the dialog.
    static void CancelDialog(TLngTranslate &Window);

    // Clicks "Nouveau" and confirms Project, Author and Language in the project information
    // dialog; Given, when not null, receives the three texts the command passed to it.
    static void NewProject(TLngTranslate &Window, const QString &Project, const QString &Author,
                           const QString &Language, QStringList *Given = nullptr);
    // Clicks "Nouveau" and cancels the project information dialog.
    static void CancelNewProject(TLngTranslate &Window);

    // Clicks the cell (Row, Col) of the grid, Row a sheet row (0 = the first entry).
    static void ClickCell(TLngTranslate &Window, int Row, int Col);
    // Types Text into the widget that has the focus, a key event per character (one beyond
    // ASCII as a keyboard of its script sends it: its key and its text).
    static void Type(const QString &Text);
    // Chooses the sheet at Index in the sheet list as a user would (keyboard on the list).
    static void ChooseSheet(TLngTranslate &Window, int Index);

private:
    QTemporaryDir FDir;
};

// The texts of List's items, in order.
QStringList ItemsOf(const QComboBox *List);

// The four fields, the sheet list, its current text and the grid's rows as one comparable
// text: "OAuteur|OLangage|TAuteur|TLangage|sheets|current|original=translation;...".
QString Shown(const TLngTranslate &Window);
// Makes the current sheet modified by replacing the first translation with Text.
void EditFirstCell(TLngTranslate &Window, const QString &Text);

// The test program's start: the application object whose guard reports handler errors.
#define VELMORA_GUI_TEST_MAIN(TestClass)                                                       \
    int main(int argc, char *argv[])                                                           \
    {                                                                                          \
        TApplication application(argc, argv);                                                  \
        application.SetTitle(ApplicationTitleFor(QCoreApplication::applicationFilePath()));    \
        application.setStyle(QStringLiteral("Fusion"));                                        \
        TestClass test;                                                                        \
        return QTest::qExec(&test, argc, argv);                                                \
    }
