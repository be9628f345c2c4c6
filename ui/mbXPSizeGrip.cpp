#include "mbXPSizeGrip.h"

TmbXPSizeGrip::TmbXPSizeGrip(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}
