#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>

class QLabel;
class QWidget;

// Places the children of one container by edge alignment and anchors: children aligned to an
// edge keep their extent across that edge and share the container's inner rectangle in the
// order top, bottom, left, right, fill; the others keep their anchored distances to the edges
// of the container as it was at design. It arranges at every size change of the container,
// and runs OnResize first, so that a handler can change an extent before the children move.
class TAlignArranger : public QObject
{
    Q_OBJECT
public:
    enum class TAlign { None, Top, Bottom, Left, Right, Client };
    enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

    // DesignSize is the container's client size at design; Border an inner margin on all sides.
    TAlignArranger(QWidget *Container, QSize DesignSize, int Border = 0);

    // Design is the child's rectangle at design; an aligned child keeps only its extent.
    void Add(QWidget *Child, TAlign Align, QRect Design, int Anchors = akLeft | akTop);
    // A label standing left of Field, its right edge Gap pixels away, centred on its height.
    void AddLabel(QLabel *Label, QWidget *Field, int Gap = 3);
    // Changes the width (left/right aligned) or height (top/bottom aligned) of a child.
    void SetExtent(QWidget *Child, int Extent);

    void Arrange();

    std::function<void()> OnResize;

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override;

private:
    struct TItem {
        QWidget *Child;
        TAlign Align;
        QRect Design;
        int Anchors;
    };
    struct TLabel {
        QLabel *Label;
        QWidget *Field;
        int Gap;
    };
    QWidget *FContainer;
    QSize FDesignSize;
    int FBorder;
    QSize FLastSize;
    QList<TItem> FItems;
    QList<TLabel> FLabels;
};
