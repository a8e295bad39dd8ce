/*
 * Resolves reduced motion from three sources in turn: an unset environment variable, or one not
 * matching the six recognised words, falls through to the stored setting, then the style.
 */
#include "ui/motion.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>

namespace Motion {

bool reducedMotionRequested() {
    const QString env = qEnvironmentVariable("COBALUNE_REDUCED_MOTION").trimmed().toLower();
    if (env == u"1" || env == u"true" || env == u"yes") return true;
    if (env == u"0" || env == u"false" || env == u"no") return false;
    const QVariant stored = QSettings().value(QStringLiteral("reduce_motion"));
    if (stored.isValid()) return stored.toBool();
    return QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration) == 0;
}

}  // namespace Motion
