// The steps of the window's start, for the start-up trace
// (bench/startup/start_trace_win32.cpp): the window names each step as it
// ends, and a trace set by the host of the window notes the time. Without a
// trace nothing is done.
#pragma once

namespace velmoric::win32 {

using StartTrace = void (*)(const char* step);

// Sets the trace; none when null.
void SetStartTrace(StartTrace trace);
// Tells the trace that step has ended.
void TraceStartStep(const char* step);

}  // namespace velmoric::win32
