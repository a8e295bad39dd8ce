// The organisation profile (document "organization" of "settings") and its logo file.
#include "services/data/data_service.h"

#include "services/platform/app_paths.h"
#include "services/data/data_service_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

using namespace DataServiceSupport;

namespace {

const QString organizationId = QStringLiteral("organization");

OrganizationModel readOrganization(const StoredDoc& doc) {
    return readDoc(doc, Collections::settings, fromDoc<OrganizationModel>);
}

// The profile of one event of the "settings" stream: the "organization"
// document, or the default profile when there is none.
Result<OrganizationModel> organizationOf(const DocListEvent& event) {
    if (!event.ok()) return Result<OrganizationModel>::failure(event.error);
    try {
        for (const auto& doc : *event.docs)
            if (doc.id == organizationId) return Result<OrganizationModel>::success(readOrganization(doc));
        return Result<OrganizationModel>::success(OrganizationModel{});
    } catch (...) {
        return Result<OrganizationModel>::failure(errorMessage(std::current_exception()));
    }
}

const QStringList logoTypes{"png", "jpg", "jpeg", "gif", "bmp", "webp"};
constexpr qint64 maxLogoBytes = 20 * 1024 * 1024;

QString brandingDirectory(const QString& dataDir) {
    return AppPaths::brandingDirectory(AppPaths::dataDirectory(dataDir));
}

// Copies the picked file to a new <branding>/logo-<id>.<ext>, written beside
// and committed by rename. The stored logo is never written over, so the
// profile keeps showing it until a save points logoUrl at the copy.
QString copyLogo(const QString& dataDir, const QString& pickedFile) {
    if (!DataService::isLogoType(pickedFile)) throw AppError(QStringLiteral("unsupported image type"));
    const QString suffix = QFileInfo(pickedFile).suffix().toLower();
    const QString brandingDir = brandingDirectory(dataDir);
    if (!QDir().mkpath(brandingDir))
        throw AppError(QStringLiteral("Could not create the folder %1").arg(QDir::toNativeSeparators(brandingDir)));

    QFile source(pickedFile);
    if (!source.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(pickedFile), source.errorString()));
    // Reading one byte past the limit tells a file that is too large without reading it whole.
    const QByteArray bytes = source.read(maxLogoBytes + 1);
    if (source.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(pickedFile), source.errorString()));
    if (bytes.size() > maxLogoBytes) throw AppError(QStringLiteral("the image is larger than 20 MB"));

    const QString target = QDir(brandingDir).filePath(QStringLiteral("logo-%1.%2").arg(DataService::newId(), suffix));
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
        throw AppError(QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(target), copy.errorString()));
    return QFileInfo(target).absoluteFilePath();
}

// Removes a logo the program copied; a path outside the branding folder (a
// profile restored from elsewhere) is never touched.
void removeLogo(const QString& dataDir, const QString& path) {
    const QFileInfo file(path);
    if (!file.exists() || file.absolutePath() != QFileInfo(brandingDirectory(dataDir)).absoluteFilePath()) return;
    if (!QFile::remove(file.absoluteFilePath()))
        throw AppError(QStringLiteral("Could not remove %1").arg(QDir::toNativeSeparators(file.absoluteFilePath())));
}

}  // namespace

QFuture<OrganizationModel> DataService::fetchOrganization() {
    return m_store->getById(Collections::settings, organizationId).then([](const std::optional<StoredDoc>& doc) {
        return doc ? readOrganization(*doc) : OrganizationModel{};
    });
}

std::unique_ptr<Subscription> DataService::getOrganizationStream(
    QObject* context, std::function<void(const Result<OrganizationModel>&)> onEvent) {
    return m_store->watch(Collections::settings, context, [onEvent = std::move(onEvent)](const DocListEvent& event) {
        onEvent(organizationOf(event));
    });
}

QFuture<void> DataService::updateOrganization(const OrganizationModel& organization) {
    return putRecord<OrganizationModel>(*m_store, Collections::settings, organizationId, organization.toMap());
}

bool DataService::isLogoType(const QString& fileName) {
    return logoTypes.contains(QFileInfo(fileName).suffix().toLower());
}

QFuture<QString> DataService::uploadOrganizationLogo(const QString& pickedFile) {
    return QtConcurrent::run(copyLogo, m_dataDir, pickedFile);
}

QFuture<void> DataService::removeOrganizationLogo(const QString& path) {
    return QtConcurrent::run(removeLogo, m_dataDir, path);
}
