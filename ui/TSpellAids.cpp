/*
 * Connects a spell checker to the sheet grid: it paints underlines into translation cells through
 * the delegate's overlay, marks the cell editor as its text changes, adds suggestion and language
 * items to the grid's context menu, and puts a misspelling count in the sheet list's tooltip.
 * OpenDictionary picks the checker from the choice stored for the translation file, else from the
 * translation's language field, and Refresh must follow any change to the checker or its known
 * words, since it clears the per-sheet count cache and repaints. Event filters on the viewport,
 * the sheet list and the editor serve the tooltip and record where a right click fell, which
 * ExtendMenu reads when the menu is built.
 */
#include "TSpellAids.h"

#include "ErrorReport.h"
#include "SheetHost.h"
#include "SpellChecker.h"
#include "SpellDictionary.h"
#include "SpellLanguages.h"
#include "SpellUnderline.h"
#include "TSheetAids.h"
#include "TSheetDelegate.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "TLngSheetPair.h"
#include "UProfile.h"
#include "UProject.h"

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The settings file section holding one choice per translation file.
const QString SettingsSection = QStringLiteral("orthographe");
// Stored for an explicit « Aucune », so it differs from an empty value, which means no choice was
// made and the language field is followed; compared without regard to case.
const QString NoneChoice = QStringLiteral("aucune");

} // namespace

TSpellAids::TSpellAids(TSheetHost &Host, TSheetAids &Aids)
    : QObject(Host.HostWidget()), FHost(Host), FAids(Aids)
{
    TSheetGrid *grid = FHost.Grid();
    // Guarded pointer: the callbacks handed to the delegate and to the aids do nothing once this
    // object is gone.
    const QPointer<TSpellAids> spell(this);
    if (auto *delegate = qobject_cast<TSheetDelegate *>(grid->itemDelegate())) {
        delegate->SetOverlay([spell](QPainter *Painter, const QStyleOptionViewItem &Option,
                                     const QModelIndex &Index) {
            if (spell)
                spell->PaintCell(Painter, Option, Index);
        });
    }
    FAids.SetMenuExtension([spell](QMenu *Menu, QLineEdit *Editor) {
        if (spell)
            spell->ExtendMenu(Menu, Editor);
    });
    // The viewport's filter records right clicks; the sheet list's filter serves its tooltip.
    grid->viewport()->installEventFilter(this);
    FHost.SheetList()->installEventFilter(this);
    // A sheet left may have been edited and saved: it is counted again.
    connect(FHost.SheetModel(), &QAbstractItemModel::modelReset, this, [this] {
        FSheetCounts.remove(FShownSheet);
        FShownSheet = FHost.Project() ? FHost.Project()->FSheet : QString();
        // The sheet now shown is counted from the grid, so no cached count is kept for it.
        FSheetCounts.remove(FShownSheet);
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSpellAids::EditorMoved);
    // Run once at the start, so an editor already open is hooked and marked.
    EditorMoved();
}

TSpellAids::~TSpellAids() = default;

// --- The dictionary -------------------------------------------------------------------------

QString TSpellAids::SettingsKey() const
{
    // The file's full path; "=" would end the key of its line.
    QString key = QFileInfo(FHost.Project()->FFileName).absoluteFilePath();
    // A project must be shown, as its file name is read unchecked; both callers test for one
    // first.
    return key.replace(u'=', QStringLiteral("%3D"));
}

void TSpellAids::ProjectShown()
{
    // The installed list is read again for each project; language and choice are cleared so that,
    // with no project, OpenDictionary leaves no checker.
    FInstalled = TSpellDictionary::Installed();
    FChoice.clear();
    FLanguage.clear();
    if (TLngProject *project = FHost.Project()) {
        FLanguage = project->FTranslation.ReadLanguage();
        // The empty default marks a file for which no choice was made.
        FChoice = TProfileFile(FHost.SettingsFile()).ReadString(SettingsSection, SettingsKey(), QString());
    }
    OpenDictionary();
}

void TSpellAids::LanguageChanged()
{
    if (!FHost.Project())
        return;
    FLanguage = FHost.Project()->FTranslation.ReadLanguage();
    // An explicit choice, a tag or « aucune », overrides the language field, so only a file
    // without one reopens the dictionary.
    if (FChoice.isEmpty())
        OpenDictionary();
}

void TSpellAids::OpenDictionary()
{
    // The language field is followed as it is typed: a dictionary that stays is kept, with
    // what it has learnt.
    std::unique_ptr<TSpellChecker> before = std::move(FChecker);
    FMissing.clear();
    // With no project or with « aucune », FChecker stays empty and the old checker is destroyed on
    // return.
    if (FHost.Project() && FChoice.compare(NoneChoice, Qt::CaseInsensitive) != 0) {
        const QString asked = FChoice.isEmpty() ? FLanguage : FChoice;
        // An empty tag means no installed dictionary matches what was asked.
        const QString tag = SpellLanguages::Installed(SpellLanguages::TagFor(asked), FInstalled);
        // Same tag: the old checker is kept, with the words it has already been given.
        if (before && before->Tag() == tag) {
            FChecker = std::move(before);
        } else if (tag.isEmpty()) {
            FMissing = QStringLiteral("Aucun dictionnaire pour « %1 »").arg(asked);
        } else {
            FChecker = std::make_unique<TSpellChecker>(tag, FHost.SettingsFile());
            if (!FChecker->IsOpen()) {
                FChecker.reset();
                FMissing = QStringLiteral("Aucun dictionnaire pour « %1 »").arg(asked);
            } else {
                // Ignored words are kept here across dictionaries and replayed into each new
                // checker; a reused one already has them.
                for (const QString &word : std::as_const(FIgnored))
                    FChecker->Ignore(word);
            }
        }
    }
    // Reached on every path, so cached counts and underlines follow whatever was opened.
    Refresh();
}

QString TSpellAids::Tag() const
{
    return FChecker ? FChecker->Tag() : QString();
}

void TSpellAids::Refresh()
{
    // Counts depend on the dictionary and its known words, so every cached sheet count goes.
    FSheetCounts.clear();
    FHost.Grid()->viewport()->update();
    MarkEditor();
}

void TSpellAids::ChooseLanguage(const QString &Tag)
{
    if (!FHost.Project())
        return;
    // An empty tag is stored as « aucune », so « Aucune » stays chosen instead of falling back to
    // the language field.
    const QString choice = Tag.isEmpty() ? NoneChoice : Tag;
    // Kept first: a settings file that cannot be written leaves the dictionary as it was.
    TProfileFile(FHost.SettingsFile()).WriteString(SettingsSection, SettingsKey(), choice);
    FChoice = choice;
    OpenDictionary();
}

void TSpellAids::AddToDictionary(const QString &Word)
{
    if (!FChecker)
        return;
    FChecker->AddToPersonal(Word);
    Refresh();
}

void TSpellAids::Ignore(const QString &Word)
{
    // Kept even without a checker, so a dictionary opened later ignores the word too.
    FIgnored.insert(Word);
    if (FChecker)
        FChecker->Ignore(Word);
    Refresh();
}

// --- Words and underlines -------------------------------------------------------------------

QList<SpellWords::TWord> TSpellAids::MisspeltIn(int Row) const
{
    const TLngProject *project = FHost.Project();
    // Rows are bounded by the project's entries, not the model's rows, so the blank row of an
    // empty sheet is never checked.
    if (!FChecker || !project || Row < 0 || Row >= project->EntryCount())
        return {};
    const TSheetModel *model = FHost.SheetModel();
    // Read through the model, so a block not read yet is fetched first.
    return FChecker->Misspelt(model->Translation(Row), model->Original(Row));
}

void TSpellAids::PaintCell(QPainter *Painter, const QStyleOptionViewItem &Option,
                           const QModelIndex &Index)
{
    const TLngProject *project = FHost.Project();
    const int row = Index.row();
    // Only the translation column of a real entry is underlined.
    if (Index.column() != 1 || !FChecker || !project || row < 0 || row >= project->EntryCount())
        return;
    // A cell shows the start of its text only: a huge value is not checked whole at each paint.
    constexpr qsizetype Shown = 4096;
    const TSheetModel *model = FHost.SheetModel();
    const QString text = model->Translation(row);
    SpellUnderline::PaintCell(*Painter, Option,
                              FChecker->Misspelt(QStringView(text).left(Shown), model->Original(row)));
}

void TSpellAids::EditorMoved()
{
    QLineEdit *editor = FHost.Grid()->Editor();
    // Hooked once per new editor widget: its text changes mark it again, and its filter records
    // right clicks inside it.
    if (editor && editor != FEditor) {
        editor->installEventFilter(this);
        connect(editor, &QLineEdit::textChanged, this, &TSpellAids::MarkEditor);
    }
    FEditor = editor;
    MarkEditor();
}

void TSpellAids::MarkEditor()
{
    if (!FEditor)
        return;
    const int row = FHost.Grid()->currentIndex().row();
    QList<SpellWords::TWord> words;
    const TLngProject *project = FHost.Project();
    // Without a checker, or on a row that is no entry, the empty list clears the marks left in the
    // editor.
    if (FChecker && project && row >= 0 && row < project->EntryCount())
        words = FChecker->Misspelt(FEditor->text(), FHost.SheetModel()->Original(row));
    SpellUnderline::MarkEditor(*FEditor, words);
}

qint64 TSpellAids::MisspeltInSheet(const QString &Sheet)
{
    // A cached count holds until Refresh or a model reset drops it.
    const auto known = FSheetCounts.constFind(Sheet);
    if (known != FSheetCounts.cend())
        return *known;
    qint64 count = 0;
    // Needs a shown project and a checker; MisspeltInProject tests both before calling. The
    // sheet's texts come from the project, not from the grid.
    const TLngSheetPair pair(*FHost.Project(), Sheet);
    for (int i = 0; i < pair.Count(); ++i) {
        if (pair.Untranslated(i))
            continue;
        QList<SpellWords::TWord> words = FChecker->Misspelt(pair.Translation(i), QStringView());
        // The original is applied through RemoveReferenceWords only when some word was found,
        // which spares that call on clean rows.
        if (!words.isEmpty())
            SpellWords::RemoveReferenceWords(words, pair.Original(i));
        count += words.size();
    }
    FSheetCounts.insert(Sheet, count);
    return count;
}

qint64 TSpellAids::MisspeltInProject()
{
    TLngProject *project = FHost.Project();
    if (!FChecker || !project)
        return 0;
    qint64 count = 0;
    const QComboBox *list = FHost.SheetList();
    // Each name in the sheet list is counted: the shown sheet from the grid, so its unsaved edits
    // count, the others from the cache or the project.
    for (int sheet = 0; sheet < list->count(); ++sheet) {
        const QString name = list->itemText(sheet);
        if (name != project->FSheet) {
            count += MisspeltInSheet(name);
            continue;
        }
        for (int row = 0; row < project->EntryCount(); ++row)
            count += MisspeltIn(row).size();
    }
    return count;
}

bool TSpellAids::eventFilter(QObject *Object, QEvent *Event)
{
    if (Object == FHost.SheetList() && Event->type() == QEvent::ToolTip) {
        const qint64 count = FChecker ? MisspeltInProject() : 0;
        // With nothing to report, the usual tooltip handling runs.
        if (count == 0)
            return QObject::eventFilter(Object, Event);
        QWidget *list = FHost.SheetList();
        const QString mark = count == 1 ? QStringLiteral("1 faute d'orthographe possible")
                                        : QStringLiteral("%1 fautes d'orthographe possibles").arg(count);
        const QString tip = list->toolTip();
        // The count is added as a last line under the list's own tooltip, and the event is
        // consumed so that the default tooltip does not replace it.
        QToolTip::showText(static_cast<QHelpEvent *>(Event)->globalPos(),
                           tip.isEmpty() ? mark : tip + u'\n' + mark, list);
        return true;
    }
    // The place of a right click, for the menu it brings (which the aids make).
    if (Event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(Event)->button() == Qt::RightButton) {
        // Recorded for a press and for a context menu event caused by the mouse; the event is then
        // passed on, so the aids' menu still opens.
        FPressWidget = qobject_cast<QWidget *>(Object);
        FPressPos = static_cast<QMouseEvent *>(Event)->position().toPoint();
    } else if (Event->type() == QEvent::ContextMenu
               && static_cast<QContextMenuEvent *>(Event)->reason() == QContextMenuEvent::Mouse) {
        FPressWidget = qobject_cast<QWidget *>(Object);
        FPressPos = static_cast<QContextMenuEvent *>(Event)->pos();
    }
    return QObject::eventFilter(Object, Event);
}

// --- The context menu -----------------------------------------------------------------------

void TSpellAids::Replace(int Row, const SpellWords::TWord &Word, const QString &Text)
{
    TSheetGrid *grid = FHost.Grid();
    // The menu's row is made current again when it no longer is.
    if (grid->currentIndex().row() != Row)
        grid->SelectTranslation(Row);
    QLineEdit *editor = grid->Editor();
    // Gives up when no editor stands on Row, or when its text has become too short for the word's
    // range, which was measured on an earlier text.
    if (!editor || grid->currentIndex().row() != Row || editor->text().size() < Word.start + Word.length)
        return;
    // As typed over the word: the editor's undo takes it back.
    editor->setSelection(int(Word.start), int(Word.length));
    editor->insert(Text);
}

void TSpellAids::ExtendMenu(QMenu *Menu, QLineEdit *Editor)
{
    TSheetGrid *grid = FHost.Grid();
    QLineEdit *editor = grid->Editor();
    const int row = grid->currentIndex().row();
    // The character under the click, read from the editor, which stands on the clicked row.
    int at = -1;
    // A press inside the editor gives the character at that point.
    if (editor && FPressWidget == editor) {
        at = editor->cursorPositionAt(FPressPos);
    } else if (editor && FPressWidget == grid->viewport()) {
        if (grid->indexAt(FPressPos).row() == row)
            at = editor->cursorPositionAt(editor->mapFrom(grid->viewport(), FPressPos));
    } else if (Editor) {
        at = Editor->cursorPosition();
    }
    // Cleared so that the next menu does not reuse this press.
    FPressWidget = nullptr;

    const SpellWords::TWord *word = nullptr;
    QList<SpellWords::TWord> words;
    if (at >= 0 && FChecker && editor && row >= 0 && FHost.Project()
        && row < FHost.Project()->EntryCount()) {
        words = FChecker->Misspelt(editor->text(), FHost.SheetModel()->Original(row));
        for (const SpellWords::TWord &w : std::as_const(words)) {
            // The end is inclusive: for a word at 4 with length 5, positions 4 to 9 pick it, so a
            // cursor just after the word counts.
            if (at >= w.start && at <= w.start + w.length) {
                word = &w;
                break;
            }
        }
    }
    if (word) {
        // The added items go before the menu's first action; for an empty menu, value gives null
        // and insertActions appends them.
        QAction *first = Menu->actions().value(0);
        QList<QAction *> added;
        // A copy: the lambdas below capture the word by value and outlive the local list.
        const SpellWords::TWord chosen = *word;
        const QStringList suggestions = FChecker->Suggestions(chosen.word);
        for (const QString &suggestion : suggestions) {
            auto *action = new QAction(suggestion, Menu);
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            connect(action, &QAction::triggered, this, [this, row, chosen, suggestion] {
                RunGuarded([&] { Replace(row, chosen, suggestion); });
            });
            added << action;
        }
        if (suggestions.isEmpty()) {
            auto *none = new QAction(QStringLiteral("Aucune suggestion"), Menu);
            none->setEnabled(false);
            added << none;
        }
        auto *add = new QAction(QStringLiteral("Ajouter au dictionnaire"), Menu);
        connect(add, &QAction::triggered, this,
                [this, chosen] { RunGuarded([&] { AddToDictionary(chosen.word); }); });
        auto *ignore = new QAction(QStringLiteral("Ignorer"), Menu);
        connect(ignore, &QAction::triggered, this,
                [this, chosen] { RunGuarded([&] { Ignore(chosen.word); }); });
        added << add << ignore;
        auto *separator = new QAction(Menu);
        separator->setSeparator(true);
        added << separator;
        Menu->insertActions(first, added);
    }
    // The language submenu ends every menu, whether or not a misspelt word was hit.
    AddLanguageMenu(Menu);
}

void TSpellAids::AddLanguageMenu(QMenu *Menu)
{
    Menu->addSeparator();
    QMenu *languages = Menu->addMenu(QStringLiteral("Langue de l'orthographe"));
    // Disabled with no project, since ChooseLanguage needs one.
    languages->setEnabled(FHost.Project() != nullptr);
    // The reason no dictionary opened comes first, as a disabled item.
    if (!FMissing.isEmpty()) {
        QAction *why = languages->addAction(FMissing);
        why->setEnabled(false);
        languages->addSeparator();
    }
    // The group keeps the choices exclusive.
    auto *group = new QActionGroup(languages);
    const QString tag = Tag();
    auto addChoice = [&](const QString &Text, const QString &Choice) {
        QAction *action = languages->addAction(Text);
        action->setCheckable(true);
        // « Aucune » is checked when no checker is open and nothing is missing (no project, or «
        // aucune » chosen); a dictionary is checked when the open checker has its tag; when a
        // dictionary is missing, no item is checked.
        action->setChecked(Choice.isEmpty() ? !FChecker && FMissing.isEmpty()
                                            : FChecker && Choice == tag);
        action->setData(Choice);
        group->addAction(action);
        // The choice is captured by value; ChooseLanguage stores an empty one as « aucune ».
        connect(action, &QAction::triggered, this,
                [this, Choice] { RunGuarded([&] { ChooseLanguage(Choice); }); });
    };
    addChoice(QStringLiteral("Aucune"), QString());
    for (const QString &installed : std::as_const(FInstalled))
        addChoice(installed, installed);
}
