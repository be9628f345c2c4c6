#pragma once

#include <QObject>

#include <functional>

class QComboBox;

// Runs a function after the user has chosen an item in a combo box's dropped-down list, once
// the list has closed. A choice made with the arrow keys on the closed box is not one: the
// keys stay there, to step on through the items.
class TListChoiceWatch : public QObject
{
    Q_OBJECT
public:
    TListChoiceWatch(QComboBox *List, std::function<void()> AfterChoice);

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override;

private:
    std::function<void()> FAfterChoice;
    // The list has just closed: a choice coming now was made in it.
    bool FJustClosed = false;
};
