// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandline.h"
#include "ui/shell.h"

int main(int argc, char **argv)
{
    // With arguments of its own the program works in the terminal, without
    // a window; Qt's window options (-style, -platform, -session) go with
    // the window to QApplication.
    if (CommandLine::wanted(argc, argv))
        return CommandLine::main(argc, argv);
    return Shell::main(argc, argv);
}
