// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue a dialog works on: the main window's, unless the dialog was
// given one of its own (the GUI tests build theirs over a temporary folder).

#include "catalogue/katalog.h"
#include "ui/mainform.h"

inline Katalog &katalogDialogu(Katalog *dany)
{
    return dany ? *dany : Form1->katalog;
}
