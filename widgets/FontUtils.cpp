/*
 * Turns the settings' font choices into Qt's: a Font into a QFont, loading its file from the
 * application's resources if Qt does not list the family, and a weight's name into a
 * QFont::Weight. Both throw std::invalid_argument on input they do not know.
 */
#include "widgets/FontUtils.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <QFontDatabase>
#include <QHash>

#include <stdexcept>

namespace kestrel {

QFont utils_getQtFont(Font font) {
    QString family;
    switch (font) {
        case Font::arial:
            family = QStringLiteral("arial");
            break;
        case Font::consola:
            family = QStringLiteral("consola");
            break;
        default:
            throw std::invalid_argument(fixed_messages::kInvalidFont);
    }
    // Checking the list first avoids registering the file again for a family Qt already has.
    if (!QFontDatabase::families().contains(family)) {
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/charts/fonts/%1.ttf").arg(family));
    }
    return QFont(family);
}

QFont::Weight utils_stringToQtFontWeight(const QString& name) {
    static const QHash<QString, QFont::Weight> weights = {
        {"thin", QFont::Thin},          {"extralight", QFont::ExtraLight}, {"light", QFont::Light},
        {"normal", QFont::Normal},      {"regular", QFont::Normal},        {"medium", QFont::Medium},
        {"demibold", QFont::DemiBold},  {"bold", QFont::Bold},             {"extrabold", QFont::ExtraBold},
        {"black", QFont::Black},
    };
    // The keys are lower case, so lowering the name makes "Bold" and "BOLD" match; "normal" and
    // "regular" give the same weight.
    const auto it = weights.constFind(name.toLower());
    if (it == weights.constEnd()) {
        throw std::invalid_argument("Invalid font weight: " + utils_escaped(name.toStdString()) +
                                    " (use thin, extralight, light, normal, regular, medium, demibold, bold, "
                                    "extrabold or black)");
    }
    return it.value();
}

}  // namespace kestrel
