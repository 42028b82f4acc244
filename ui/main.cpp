// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandline.h"
#include "ui/shell.h"

int main(int argc, char **argv)
{
    // With arguments the program works in the terminal, without a window.
    if (argc > 1)
        return CommandLine::main(argc, argv);
    return Shell::main(argc, argv);
}
