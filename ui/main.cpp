#include "ui/shell.h"

int main(int argc, char **argv)
{
    return Shell::main(argc, argv);
}
