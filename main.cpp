// ktr58: the display program of the KTR-58 spectrum analyzer.
#include "script/program.h"

int main(int argc, char* argv[])
{
    return ktr::run_program(argc, argv);
}
