// velmoric-batch: the drawings of a CSV list, on the console.
#include <string>
#include <vector>

#include "batch/batch.h"

int main(int argc, char* argv[]) {
    return velmoric::batch::Main(std::vector<std::string>(argv + 1, argv + argc));
}
