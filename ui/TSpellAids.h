#pragma once

#include "SpellWords.h"

#include <QObject>
#include <QPoint>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QMenu;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class TSheetAids;
class TSheetHost;
class TSpellChecker;

// Spelling in the main window: the misspelt words of the translations are underlined with a red
// wavy line, in the grid's cells (through its delegate's overlay) and in the cell editor as the
// translator types. A right click on an underlined word offers up to seven suggestions (one
// replaces the word as typing over it would, so Ctrl+Z takes it back), « Ajouter au
// dictionnaire » (the personal word list beside the settings file, which velmora-lng reads too)
// and « Ignorer » (until the window closes). Every context menu of the grid ends with « Langue
// de l'orthographe »: « Aucune » and the installed dictionaries, the choice kept per translation
// file in the settings file; without a choice, the dictionary follows the translation's language
// field through the language table (SpellLanguages), and when there is none the submenu says
// why.
//
// Spelling is advice: it changes no row state, so it never blocks a save nor makes an entry
// "need work".
class TSpellAids : public QObject
{
    Q_OBJECT
public:
    TSpellAids(TSheetHost &Host, TSheetAids &Aids);
    ~TSpellAids() override;

    // Hooks of the window: a project has been shown (or none); the translator edited the
    // translation's language field.
    void ProjectShown();
    void LanguageChanged();

    // The dictionary in use ("en_US"); empty when none.
    QString Tag() const;
    // Why no dictionary is in use: « Aucun dictionnaire pour « Klingon » »; empty when one is,
    // or when « Aucune » was chosen.
    const QString &Missing() const { return FMissing; }
    // The misspelt words of Row's translation as the grid holds it.
    QList<SpellWords::TWord> MisspeltIn(int Row) const;
    // The misspelt words of the whole project's translations (the grid's sheet as it holds
    // them), counted when the sheet list's tooltip asks: « 14 fautes d'orthographe possibles ».
    qint64 MisspeltInProject();

    // The commands of the menu. Choose: a dictionary tag, or empty for « Aucune »; kept for
    // the translation file in the settings file.
    void ChooseLanguage(const QString &Tag);
    void AddToDictionary(const QString &Word);
    void Ignore(const QString &Word);
    // Replaces Word of the shown row Row by Text, as typed over it in the cell editor.
    void Replace(int Row, const SpellWords::TWord &Word, const QString &Text);

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override;

private:
    void OpenDictionary();
    void Refresh();
    void EditorMoved();
    void MarkEditor();
    void PaintCell(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index);
    void ExtendMenu(QMenu *Menu, QLineEdit *Editor);
    void AddLanguageMenu(QMenu *Menu);
    // The key of the shown translation file in the settings file's section.
    QString SettingsKey() const;
    qint64 MisspeltInSheet(const QString &Sheet);

    TSheetHost &FHost;
    TSheetAids &FAids;
    std::unique_ptr<TSpellChecker> FChecker;
    QStringList FInstalled;
    QString FLanguage;
    // The choice kept for the file: a tag, "aucune", or empty when none was made.
    QString FChoice;
    QString FMissing;
    QSet<QString> FIgnored;
    QPointer<QLineEdit> FEditor;
    // Where the last right button press was (the editor or the grid's viewport), for the menu
    // that follows it.
    QPointer<QWidget> FPressWidget;
    QPoint FPressPos;
    // The counts of the sheets not shown, by name, until the dictionary or its known words
    // change; the sheet shown is counted from the grid each time.
    QHash<QString, qint64> FSheetCounts;
    QString FShownSheet;
};
