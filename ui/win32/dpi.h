// Dots per inch and everything that scales with them, in one place. The
// window is aware of each monitor's DPI; the functions of Windows 10 1607
// and later are used where they are there, and the system DPI otherwise.
#pragma once

#include <windows.h>

#include "ui/facts/window_facts.h"

namespace velmoric::win32 {

// The system's DPI: that of the main monitor when the user logged on.
UINT SystemDpi();

// The DPI of the monitor that shows window.
UINT DpiOf(HWND window);

// Pixels at dpi of a length given in pixels at 96 dots per inch.
int Scale(int pixels96, UINT dpi);

// A place of the window's table, in pixels at dpi.
RECT PixelsOf(const facts::Twips& place, UINT dpi);

// The outer size of a window of style and exStyle whose client area is
// width x height at dpi.
SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, UINT dpi);

// GetSystemMetrics for dpi.
int SystemMetric(int index, UINT dpi);

// The system's font for message boxes and dialogs, sized for dpi.
LOGFONTW MessageFont(UINT dpi);

// Lets a window of a per-monitor (v1) process scale its title bar too; the
// v2 awareness of the manifest does it without being asked.
void EnableNonClientScaling(HWND window);

}  // namespace velmoric::win32
