// The order in which the file manager shows names: case-insensitive, with
// runs of digits compared as numbers ("9" before "10").
#pragma once

#include <QCollator>

namespace velmoric::qt {

QCollator FileOrderCollator();

}  // namespace velmoric::qt
