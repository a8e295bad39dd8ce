// A backup file: read from memory with every check, counted and collected,
// and read as a stream the way a file on disk is.
#include "fuzz_targets.h"
#include "models/app_error.h"
#include "services/backup/backup_format.h"

#include <sstream>

int fuzz::backupReader(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const BackupReader::Mode mode : {BackupReader::Mode::countDocuments, BackupReader::Mode::collectDocuments}) {
        try {
            BackupReader backup = BackupFormat::readChecked(text, mode);
            BackupFormat::infoOf(backup);
            if (mode == BackupReader::Mode::collectDocuments) BackupFormat::takeCollections(std::move(backup));
        } catch (const AppError&) {
        }
    }
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    BackupReader(BackupReader::Mode::collectDocuments).parse(stream);
    return 0;
}
