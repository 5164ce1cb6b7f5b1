/*
 * Decides from a ConsoleStart whether the run waits for Enter.
 */
#include "batch/console.h"

namespace velmoric::batch {

bool WaitsForEnter(const ConsoleStart& start) {
    std::string parent = start.parentName;
    for (char& c : parent) {
        // Only ASCII letters are lowered, so "Explorer.EXE" matches.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return start.aloneOnConsole && start.inputIsConsole && start.outputIsConsole && parent == "explorer.exe";
}

}  // namespace velmoric::batch
