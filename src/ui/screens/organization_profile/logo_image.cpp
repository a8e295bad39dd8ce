#include "ui/screens/organization_profile/logo_image.h"

#include "services/data/data_service.h"

#include <QImage>
#include <QImageReader>

std::optional<QString> logoProblem(const QString& path) {
    if (!DataService::isLogoType(path)) return QStringLiteral("unsupported image type");
    QImageReader reader(path);
    // The contents decide, not the name: a text file called logo.png is no image.
    reader.setDecideFormatFromContent(true);
    const QString unreadable = QStringLiteral("the file is not an image that can be read");
    if (!reader.canRead()) return unreadable;
    // The size is read from the header, so an oversized image is refused before it is decoded.
    const QSize size = reader.size();
    if (size.width() > maxLogoSide || size.height() > maxLogoSide)
        return QStringLiteral("the image is %1 × %2 pixels; choose one of at most %3 × %3")
            .arg(size.width())
            .arg(size.height())
            .arg(maxLogoSide);
    if (reader.read().isNull()) return unreadable;
    return std::nullopt;
}
