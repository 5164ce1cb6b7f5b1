// Resource identifiers shared by the program's resource script and the
// window that loads them.
#pragma once

// The program's icon (16 x 16 and 32 x 32 in 16 colours, 32 x 32 in two,
// and 24, 48 and 256 pixels for larger scalings).
// The lowest number, so that Explorer shows it as the program's own.
#define VELMORIC_ICON 1
