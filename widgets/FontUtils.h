// Fonts of the compiled-in families and the weight names accepted by label settings.
#pragma once

#include "config/Settings.h"

#include <QFont>
#include <QString>

namespace kestrel {

// Registers the family's resource font on first use. Throws std::invalid_argument
// ("Invalid font.") for a value outside the enumeration.
QFont utils_getQtFont(Font font);

// Case-insensitive weight name to Qt weight. Throws std::invalid_argument
// ("Invalid font weight: " + name) for an unknown name.
QFont::Weight utils_stringToQtFontWeight(const QString& name);

}  // namespace kestrel
