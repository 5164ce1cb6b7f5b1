// The order in which the file manager shows names: case-insensitive, with
// runs of digits compared as numbers ("9" before "10").
#pragma once

#include <QCollator>

namespace velmoric::qt {

QCollator FileOrderCollator();

// Whether paths that differ only in letter case name the same folder.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

}  // namespace velmoric::qt
