#include "ui/qt/file_order.h"

namespace velmoric::qt {

QCollator FileOrderCollator() {
    // The C locale compares code points and knows no numeric mode; such a
    // system gets the common order of the English collation instead.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace velmoric::qt
