// velmoric-batch on Windows: a console program, its arguments in UTF-16.
#include <windows.h>

#include <string>
#include <vector>

#include "batch/batch.h"
#include "utf16.h"

int wmain(int argc, wchar_t* argv[]) {
    // A drive without a disc fails quietly; Windows asks for none.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(velmoric::WideToUtf8(argv[i]));
    return velmoric::batch::Main(args);
}
