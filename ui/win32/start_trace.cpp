/*
 * Holds one function pointer; steps reported while none is set are dropped.
 */
#include "ui/win32/start_trace.h"

namespace velmoric::win32 {

namespace {

StartTrace theTrace = nullptr;

}  // namespace

void SetStartTrace(StartTrace trace) { theTrace = trace; }

void TraceStartStep(const char* step) {
    if (theTrace) theTrace(step);
}

}  // namespace velmoric::win32
