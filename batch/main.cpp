// velmoric-batch's entry, on every system: the arguments as UTF-8, then the
// run. Windows gives a console program its arguments in UTF-16 at wmain.
#include <string>
#include <vector>

#include "batch/batch.h"

#ifdef _WIN32
#include <windows.h>

#include "core/utf16.h"

int wmain(int argc, wchar_t* argv[]) {
    // A drive without a disc fails quietly; Windows asks for none.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(velmoric::WideToUtf8(argv[i]));
    return velmoric::batch::Main(args);
}
#else
int main(int argc, char* argv[]) {
    return velmoric::batch::Main(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
