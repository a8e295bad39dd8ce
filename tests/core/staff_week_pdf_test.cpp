// A carer's printed week: titled with their name and the dates, one line per
// shift in time order with the shift's times and the client's name and address.
#include "services/print/rota_pdf_service.h"

#include "support/engine_fixtures.h"
#include "support/pdf_reader.h"

#include <gtest/gtest.h>

using pdftest::PdfFile;

namespace {

const QList<QDate> kWeek = fixture::weekFrom(QDate(2025, 1, 6));

ServiceUserModel client(const QString& id, const QString& name, const QString& address) {
    ServiceUserModel c;
    c.id = id;
    c.name = name;
    c.address = address;
    c.location = QStringLiteral("Leicester");
    return c;
}

// Listed out of time order on purpose: the page follows the start times.
const QList<ShiftPattern> kPatterns = {fixture::pattern("night", "21:00", "07:00", "Night"), fixture::pattern("pm", "14:00", "21:00", "PM"),
                                       fixture::pattern("am", "07:00", "14:00", "AM")};
const QList<ServiceUserModel> kClients = {client("c1", "Margaret Hall", "4 Mill Lane, Leicester LE2 7QT"),
                                          client("c2", "محمد الأحمد", "12 Park Road, Derby DE1 3AB")};
const EmployeeModel kOlga = fixture::namedPerson("s1", QStringLiteral("Ольга Иванова"));

AssignmentMap sampleRota() {
    const EmployeeModel other = fixture::namedPerson("s2", "Tom Jones");
    return {{"c1_2025-01-08_night", kOlga},  {"c2_2025-01-08_am_1", kOlga},  // a second place counts too
            {"c1_2025-01-08_pm", kOlga},     {"c2_2025-01-06_pm", kOlga},    {"c1_2025-01-06_am", other},
            {"c1_2025-01-13_am", kOlga},     // after the range
            {"gone_2025-01-07_am", kOlga}};  // no such client
}

}  // namespace

TEST(StaffWeekData, OneLinePerShiftDayByDayInTheOrderTheShiftsStart) {
    const PdfRawData raw = RotaPdfService::staffWeekRawData(kOlga, sampleRota(), kClients, kWeek, kPatterns);
    EXPECT_EQ(raw.title, QStringLiteral("Ольга Иванова"));
    EXPECT_EQ(raw.subtitle, "06 Jan - 12 Jan 2025");
    EXPECT_EQ(raw.headers, QStringList({"Date", "Shift", "Times", "Client", "Address"}));
    ASSERT_EQ(raw.groups.size(), 1);
    EXPECT_EQ(raw.groups[0].title, "4 shifts");
    const QString dash = QStringLiteral("\u2013");
    EXPECT_EQ(raw.groups[0].rows,
              QList<QStringList>({{"Mon 06 Jan", "PM", "14:00" + dash + "21:00", kClients[1].name, kClients[1].address},
                                  {"Wed 08 Jan", "AM", "07:00" + dash + "14:00", kClients[1].name, kClients[1].address},
                                  {"Wed 08 Jan", "PM", "14:00" + dash + "21:00", kClients[0].name, kClients[0].address},
                                  {"Wed 08 Jan", "Night", "21:00" + dash + "07:00", kClients[0].name,
                                   kClients[0].address}}));
    EXPECT_FALSE(raw.fitColumns);
}

TEST(StaffWeekData, AWeekWithoutShiftsHasNoTable) {
    const PdfRawData raw =
        RotaPdfService::staffWeekRawData(fixture::namedPerson("s9", "Ann Lee"), sampleRota(), kClients, kWeek, kPatterns);
    EXPECT_EQ(raw.title, "Ann Lee");
    EXPECT_TRUE(raw.groups.isEmpty());
}

TEST(StaffWeekRender, ThePageReadsAsStored) {
    QFuture<QByteArray> future =
        RotaPdfService::generateStaffWeekPdfBytes(kOlga, sampleRota(), kClients, kWeek, kPatterns);
    future.waitForFinished();
    const PdfFile pdf(future.result());
    EXPECT_EQ(pdf.qpdfCheck().exitCode, 0);
    const pdftest::ToolRun text = pdftest::runTool("pdftotext", {"-layout", pdf.path(), "-"});
    QStringList lines;
    for (const QString& line : text.out.normalized(QString::NormalizationForm_KC).split(u'\n', Qt::SkipEmptyParts))
        lines << line.simplified();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Ольга Иванова 06 Jan - 12 Jan 2025"));
    EXPECT_EQ(lines.mid(3, 4),
              QStringList({QStringLiteral("Mon 06 Jan PM 14:00–21:00 \u202B") + kClients[1].name.normalized(QString::NormalizationForm_KC) +
                               QStringLiteral("\u202C 12 Park Road, Derby DE1 3AB"),
                           QStringLiteral("Wed 08 Jan AM 07:00–14:00 \u202B") + kClients[1].name.normalized(QString::NormalizationForm_KC) +
                               QStringLiteral("\u202C 12 Park Road, Derby DE1 3AB"),
                           "Wed 08 Jan PM 14:00–21:00 Margaret Hall 4 Mill Lane, Leicester LE2 7QT",
                           "Wed 08 Jan Night 21:00–07:00 Margaret Hall 4 Mill Lane, Leicester LE2 7QT"}))
        << lines.join(u'\n').toStdString();
}
