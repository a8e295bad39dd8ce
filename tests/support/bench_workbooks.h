/*
 * Writes benchmark staff and client workbooks of any size. Each function creates the workbook at
 * the given path, writes a header row at row 0 and one record per row from row 1, then closes the
 * workbook and returns the same path. The clients sheet names its regular staff in exactly the
 * form the staff sheet writes them, so the two workbooks refer to each other when used together.
 */
#pragma once
// Workbooks for benchmarks, written with libxlsxwriter.
#include <QString>
#include <string>
#include <xlsxwriter.h>

namespace BenchData {

// A staff sheet laid out as the template's, with distinct names.
inline QString writeStaffWorkbook(const QString& path, int rows) {
    // libxlsxwriter only builds the workbook in memory until workbook_close; no file exists at the
    // path before then.
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Staff");
    const char* header[] = {"Full Name", "Role", "Location", "Contract Status", "Contract Expiry Date",
                            "Contract Hours", "Min Hours", "Max Hours", "Date of Birth", "Username", "Groups",
                            "Holiday Dates"};
    // The bound of 12 is the length of header, so column c always gets header[c].
    for (lxw_col_t c = 0; c < 12; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    // Rows run from 1 to rows inclusive, so the names are "Staff Member 1" up to "Staff Member
    // rows", one per sheet row.
    for (int r = 1; r <= rows; ++r) {
        const std::string name = "Staff Member " + std::to_string(r);
        worksheet_write_string(sheet, lxw_row_t(r), 0, name.c_str(), nullptr);
        // r % 3 is zero only for rows 3, 6, 9 and so on, so every third member is a Nurse and the
        // rest are Carers.
        worksheet_write_string(sheet, lxw_row_t(r), 1, r % 3 ? "Carer" : "Nurse", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 2, "Leicester", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 3, "Active", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 4, "2027-06-30", nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 5, 37.5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 6, 20, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 7, 48, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 8, "1990-04-12", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 9, ("user" + std::to_string(r)).c_str(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 10, "General; Leicester Team", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 11, "2026-08-01; 2026-08-02", nullptr);
    }
    // Closing writes the file and frees the workbook; neither workbook nor sheet may be used after
    // this.
    workbook_close(workbook);
    return path;
}

// A clients sheet laid out as the template's: each client names three regular
// staff ("Staff Member n" as writeStaffWorkbook writes them, n up to staffCount).
inline QString writeClientsWorkbook(const QString& path, int rows, int staffCount) {
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Clients");
    const char* header[] = {"Client Name", "Initials", "Address", "Location", "AM Staff Required",
                            "PM Staff Required", "Group", "Regular Staff", "Important Dates"};
    for (lxw_col_t c = 0; c < 9; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    // Maps any n onto 1..staffCount, so every name exists in a staff sheet of staffCount rows.
    // staffCount is the divisor, so it must be at least 1.
    const auto staffName = [staffCount](int n) { return "Staff Member " + std::to_string(n % staffCount + 1); };
    for (int r = 1; r <= rows; ++r) {
        const std::string name = "Client " + std::to_string(r);
        // For row 20 with staffCount 150, this gives 20%150+1 = 21, 140%150+1 = 141 and 260%150+1
        // = 111. The three names can coincide: with staffCount 6 and row 6, all three give Staff
        // Member 1.
        const std::string regular = staffName(r) + "; " + staffName(r * 7) + "; " + staffName(r * 13);
        worksheet_write_string(sheet, lxw_row_t(r), 0, name.c_str(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, "CL", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 2, "1 High Street", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 3, "Leicester", nullptr);
        // Every client asks for two staff in the morning and one in the afternoon.
        worksheet_write_number(sheet, lxw_row_t(r), 4, 2, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 5, 1, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 6, "General", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 7, regular.c_str(), nullptr);
        // One important date, written as three fields separated by " | ".
        worksheet_write_string(sheet, lxw_row_t(r), 8, "2026-03-01 | Medical Review | Nurse Only", nullptr);
    }
    workbook_close(workbook);
    return path;
}

}  // namespace BenchData
