/*
 * Passes the arguments after the program name to coral::RunProbTool, whose result becomes the exit
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tool/ProbTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return coral::RunProbTool(args, std::cout, std::cerr);
}
