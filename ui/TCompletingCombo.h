#pragma once

#include <QComboBox>

// An editable combo box that completes the typed text from its list: each typed character
// looks for the first item, in list order and ignoring case, that begins with the text before
// the selection plus that character; the rest of that item is appended and left selected so
// the next character replaces it. Nothing typed is ever added to the list.
class TCompletingCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TCompletingCombo(QWidget *parent = nullptr);

    // Height in pixels of each row of the drop-down list.
    void setItemHeight(int height);
    int itemHeight() const { return FItemHeight; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Types one character: completes from the list when an item fits, else inserts it plainly.
    void typeChar(QChar c);

    int FItemHeight = 0;
};
