#pragma once
// The printed rota: the weekly grid and the staff allocation list, both
// reduced to PdfRawData (texts only) on the calling side and rendered to PDF
// bytes on a pool thread. Nothing is stored; the bytes exist only in memory.
#include "models/models.h"
#include "services/engine/assignment_map.h"
#include "services/data/data_service.h"

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One titled table of the document: rows of texts, one per header. headers
// is this table's own header row; empty means the document's.
struct PdfGroup {
    QString title;
    QList<QStringList> rows;
    QStringList headers;
};

// The plain record the renderer consumes. groups is an ordered map from a
// group title to its rows, kept as a list in print order.
struct PdfRawData {
    QString title;
    QString subtitle;
    QStringList headers;
    QList<PdfGroup> groups;
};

class RotaPdfService {
public:
    // The weekly rota grid; empty bytes when dates is empty. Fails with the
    // PDF writer's error as an AppError.
    static QFuture<QByteArray> generateRotaPdfBytes(const AssignmentMap& assignments,
                                                    const QList<ServiceUserModel>& clients,
                                                    const QList<QDate>& dates,
                                                    const QList<ShiftPattern>& patterns);
    // The staff allocation list; empty bytes when dates is empty.
    static QFuture<QByteArray> generateListPdfBytes(const AssignmentMap& assignments,
                                                    const QList<ServiceUserModel>& clients,
                                                    const QList<QDate>& dates,
                                                    const QList<ShiftPattern>& patterns);

    // A grid over more days than this prints as consecutive blocks of at most
    // this many days, each with the client column and its own headers.
    static constexpr qsizetype daysPerBlock = 7;

    // The texts of each document, as the generators hand them to the renderer.
    static PdfRawData rotaRawData(const AssignmentMap& assignments, const QList<ServiceUserModel>& clients,
                                  const QList<QDate>& dates, const QList<ShiftPattern>& patterns);
    static PdfRawData listRawData(const AssignmentMap& assignments, const QList<ServiceUserModel>& clients,
                                  const QList<QDate>& dates, const QList<ShiftPattern>& patterns);

    // Renders any PdfRawData: A4 landscape, page header on every page, one
    // titled table per group. Runs on any thread; throws AppError.
    static QByteArray _generatePdfFromRaw(const PdfRawData& raw);
};
