// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keys.h"

#include <QHash>

namespace {

// Keys whose code does not follow from a range of Qt keys. Shifted symbols of
// the US layout give the code of the key they are on, as Windows reports the
// key and not the character.
const QHash<int, int> &zwykle()
{
    // Turns a Qt key and its modifiers into the Windows virtual-key code the grid handlers compare
    // with. kod tries the ranges that follow by arithmetic first, then the number pad's table for
    // a pad key, and last this general one, so a pad key without an entry of its own still finds
    // its ordinary code. Both tables are built at first use and only read after that.
    static const QHash<int, int> table = {
        {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},      {Qt::Key_Clear, 12},
        {Qt::Key_Return, 13},        {Qt::Key_Enter, 13},        {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
        {Qt::Key_Alt, 18},           {Qt::Key_AltGr, 18},        {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},
        {Qt::Key_Escape, 27},        {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},           {Qt::Key_Home, 36},         {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
        {Qt::Key_Right, 39},         {Qt::Key_Down, 40},         {Qt::Key_Select, 41},      {Qt::Key_Printer, 42},
        {Qt::Key_Execute, 43},       {Qt::Key_Print, 44},        {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
        {Qt::Key_Help, 47},          {Qt::Key_Meta, 91},         {Qt::Key_Super_L, 91},     {Qt::Key_Super_R, 92},
        {Qt::Key_Menu, 93},          {Qt::Key_Sleep, 95},        {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
        {Qt::Key_Exclam, '1'},       {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'},      {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'},    {Qt::Key_ParenRight, '0'},  {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},
        {Qt::Key_Equal, 187},        {Qt::Key_Plus, 187},        {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189},  {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},        {Qt::Key_Question, 191},    {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192},
        {Qt::Key_BracketLeft, 219},  {Qt::Key_BraceLeft, 219},   {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},  {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    };
    return table;
}

// The number pad's own keys while Num Lock is on.
const QHash<int, int> &klawiaturaNumeryczna()
{
    // Keys here also stand in the general table with other codes: "*" is 106 from the pad, but the
    // code of '8' from the main keys. Period and comma share 110, as the layout decides which of
    // them the pad's decimal key types.
    static const QHash<int, int> table = {
        {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
        {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
    };
    return table;
}

} // namespace

namespace Klawisz {

int kod(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The only modifier that matters here; Ctrl, Shift and Alt do not change the code.
    const bool pad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's digit values equal the Windows codes of the main row, so only the pad needs a shift: 5
    // gives 53 on the main row and 96 + 5 = 101 on the pad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return pad ? 96 + (qtKey - Qt::Key_0) : qtKey;
    // Qt reports a letter key by its capital whether or not Shift is held, and that value is also
    // the Windows code: A is 65.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    // F4 gives 112 + 3 = 115, the value of Klawisz::F4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    if (pad) {
        if (const auto it = klawiaturaNumeryczna().constFind(qtKey); it != klawiaturaNumeryczna().cend())
            return *it;
    }
    // Pad keys missing from the pad's table end here too: its Enter gives 13, and its Left with
    // Num Lock off gives 37. A key found nowhere gives 0.
    return zwykle().value(qtKey, 0);
}

} // namespace Klawisz
