/*
 * Passes the command line to qMain() and returns its result as the process exit code.
 */
#include "startup.h"

int main(int argc, char **argv)
{
    return qMain(argc, argv);
}
