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

enum class PdfPaper { a4Landscape, a3Landscape };

// The plain record the renderer consumes. groups is an ordered map from a
// group title to its rows, kept as a list in print order.
struct PdfRawData {
    QString title;
    QString subtitle;
    QStringList headers;
    QList<PdfGroup> groups;
    // The wall rota: every column but the first holds names, fitted so that
    // no word of a name or header is broken (grid_fit.h); a header's "\n"
    // starts a new line.
    bool fitColumns = false;
    // A body cell holding exactly this text is tinted, so gaps stand out.
    QString unfilledMark;
    PdfPaper paper = PdfPaper::a4Landscape;
};

// What the wall rota shows beyond the rota itself.
struct WallRotaOptions {
    QString organisation;  // named in the title when set
    bool a3Offered = true;  // whether the grid may take A3 landscape
};

class RotaPdfService {
public:
    // The weekly rota grid; empty bytes when dates is empty. Fails with the
    // PDF writer's error as an AppError.
    static QFuture<QByteArray> generateRotaPdfBytes(const AssignmentMap& assignments,
                                                    const QList<ServiceUserModel>& clients,
                                                    const QList<QDate>& dates,
                                                    const QList<ShiftPattern>& patterns,
                                                    const WallRotaOptions& options = {});
    // One person's shifts over dates, one line each in time order, with the
    // shift's times and the client's name and address; empty bytes when
    // dates is empty.
    static QFuture<QByteArray> generateStaffWeekPdfBytes(const EmployeeModel& person, const AssignmentMap& assignments,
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
                                  const QList<QDate>& dates, const QList<ShiftPattern>& patterns,
                                  const WallRotaOptions& options = {});
    static PdfRawData staffWeekRawData(const EmployeeModel& person, const AssignmentMap& assignments,
                                       const QList<ServiceUserModel>& clients, const QList<QDate>& dates,
                                       const QList<ShiftPattern>& patterns);
    static PdfRawData listRawData(const AssignmentMap& assignments, const QList<ServiceUserModel>& clients,
                                  const QList<QDate>& dates, const QList<ShiftPattern>& patterns);

    // The wall rota's paper: A3 landscape when it is offered and on A4 a name
    // column would be narrower than the header's times need.
    static PdfPaper wallRotaPaper(qsizetype nameColumns, bool a3Offered);

    // The mark of a place the client needs that nobody fills.
    static inline const QString unfilledMark = QStringLiteral("\u2014");

    // Renders any PdfRawData: landscape, page header on every page, one
    // titled table per group. Runs on any thread; throws AppError.
    static QByteArray _generatePdfFromRaw(const PdfRawData& raw);
};
