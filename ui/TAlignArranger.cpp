/*
 * Arranges one container's children on each resize it sees through an event filter. Edge-aligned
 * children are stacked inward from a bordered rectangle, and anchored children are moved or
 * stretched from their design rectangle. Labels then follow their fields, and hidden children that
 * hold their own arranger are arranged in turn. Add, AddLabel and SetExtent only record, so
 * nothing moves until the next Arrange.
 */
#include "TAlignArranger.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

TAlignArranger::TAlignArranger(QWidget *Container, QSize DesignSize, int Border)
    : QObject(Container), FContainer(Container), FDesignSize(DesignSize), FBorder(Border)
{
    // Parented to the container, the arranger lives as long as it does and sees its resize events.
    Container->installEventFilter(this);
}

void TAlignArranger::Add(QWidget *Child, TAlign Align, QRect Design, int Anchors)
{
    FItems.append({Child, Align, Design, Anchors});
}

void TAlignArranger::AddLabel(QLabel *Label, QWidget *Field, int Gap)
{
    FLabels.append({Label, Field, Gap});
}

void TAlignArranger::SetExtent(QWidget *Child, int Extent)
{
    for (TItem &item : FItems) {
        if (item.Child != Child)
            continue;
        // Every item listing Child is changed, and the new extent takes effect at the next
        // Arrange.
        if (item.Align == TAlign::Left || item.Align == TAlign::Right)
            item.Design.setWidth(Extent);
        else
            item.Design.setHeight(Extent);
    }
}

bool TAlignArranger::eventFilter(QObject *Object, QEvent *Event)
{
    if (Object == FContainer && Event->type() == QEvent::Resize)
        Arrange();
    // Returning false lets the container handle the resize as usual.
    return false;
}

void TAlignArranger::Arrange()
{
    const QSize size = FContainer->size();
    // OnResize runs only when the size really changed, and before any child is placed.
    if (size != FLastSize) {
        FLastSize = size;
        if (OnResize)
            OnResize();
    }

    QRect free = QRect(QPoint(0, 0), size).adjusted(FBorder, FBorder, -FBorder, -FBorder);
    auto place = [](QWidget *child, const QRect &r) {
        child->setGeometry(r.x(), r.y(), qMax(0, r.width()), qMax(0, r.height()));
    };
    // The edges are served in this order whatever the order of the children.
    for (TAlign pass : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right,
                        TAlign::Client}) {
        for (const TItem &item : std::as_const(FItems)) {
            if (item.Align != pass)
                continue;
            const int w = qMax(0, item.Design.width());
            const int h = qMax(0, item.Design.height());
            switch (pass) {
            case TAlign::Top:
                place(item.Child, QRect(free.left(), free.top(), free.width(), h));
                free.setTop(free.top() + h);
                break;
            case TAlign::Bottom:
                // QRect's bottom() is inclusive, so bottom() + 1 - h is the top of an h-high strip
                // ending on the free area's last row; right() works the same way below.
                place(item.Child, QRect(free.left(), free.bottom() + 1 - h, free.width(), h));
                free.setBottom(free.bottom() - h);
                break;
            case TAlign::Left:
                place(item.Child, QRect(free.left(), free.top(), w, free.height()));
                free.setLeft(free.left() + w);
                break;
            case TAlign::Right:
                place(item.Child, QRect(free.right() + 1 - w, free.top(), w, free.height()));
                free.setRight(free.right() - w);
                break;
            default:
                place(item.Child, free);
                break;
            }
        }
    }

    for (const TItem &item : std::as_const(FItems)) {
        if (item.Align != TAlign::None)
            continue;
        const QRect d = item.Design;
        // These are the gaps to the design's right and bottom edges. For example, a design width
        // of 400 with a child at x 300 and width 80 gives a rightGap of 20. At width 500, akRight
        // alone puts x at 400, while akRight with akLeft stretches w to 180.
        const int rightGap = FDesignSize.width() - (d.x() + d.width());
        const int bottomGap = FDesignSize.height() - (d.y() + d.height());
        int x = d.x(), w = d.width(), y = d.y(), h = d.height();
        if (item.Anchors & akRight) {
            if (item.Anchors & akLeft)
                w = size.width() - rightGap - x;
            else
                x = size.width() - rightGap - w;
        }
        if (item.Anchors & akBottom) {
            if (item.Anchors & akTop)
                h = size.height() - bottomGap - y;
            else
                y = size.height() - bottomGap - h;
        }
        place(item.Child, QRect(x, y, w, h));
    }

    for (const TLabel &label : std::as_const(FLabels)) {
        const QRect field = label.Field->geometry();
        const QSize s = label.Label->size();
        // Labels are placed after all items, so they follow each field's new geometry.
        label.Label->move(field.left() - label.Gap - s.width(),
                          field.top() + (field.height() - s.height()) / 2);
    }

    // A hidden container gets no resize events: carry the arrangement down by hand.
    for (const TItem &item : std::as_const(FItems)) {
        // Visible children are skipped, since their own arrangers run from their own resize
        // events.
        if (item.Child->isVisible())
            continue;
        if (auto *inner = item.Child->findChild<TAlignArranger *>(QString(), Qt::FindDirectChildrenOnly))
            inner->Arrange();
    }
}
