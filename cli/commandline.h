// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program run with arguments: the catalogue searched, listed or exported
// from a terminal, with no window and no display. The catalogue is only
// read: none of its files is written, and nothing holds the folder.

#include <QStringList>

namespace CommandLine {

enum Status { Gotowe = 0, BrakTrafien = 1, Blad = 2 };

// Whether the arguments (without the program's name) ask for the command
// line: any of them that is not one of Qt's own window options (-style,
// -platform, -session, ... with their values), which are left to the window.
bool wanted(const QStringList &arguments);
bool wanted(int argc, char **argv);

// The arguments without the program's name; the status to exit with. Output
// goes to standard output, errors (one line each) to standard error.
int main(const QStringList &arguments);
int main(int argc, char **argv);

} // namespace CommandLine
