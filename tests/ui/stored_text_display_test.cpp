// Stored names are shown as written: a name holding markup is never formatted,
// never a link, and never loads the image file it names.
#include "services/data/data_service.h"
#include "support/dialog_answer.h"
#include "support/store_test_support.h"
#include "ui/layout/organization_header.h"
#include "ui/screens/dashboard/dashboard_entry_model.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/screens/employees/employees_screen.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/plain_tool_tip.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_page.h"
#include "ui/widgets/section_header.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Writes a 64 by 64 red image into a temporary folder, then builds a name holding bold markup, an
// image tag naming that file, and a link. A widget that rendered the name as rich text would load
// the image and draw red pixels.
class StoredTextDisplay : public ::testing::Test {
protected:
    StoredTextDisplay() {
        QImage red(64, 64, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString image = pictures.filePath("red.png");
        red.save(image);
        name = QStringLiteral("Ann <b>Bold</b> <img src=\"%1\"> <a href=\"https://x.example\">link</a>")
                   .arg(QUrl::fromLocalFile(image).toString());
    }

    // Every label of the widget showing the name shows it as written, and no pixel of the image.
    void expectShownAsWritten(QWidget* root) {
        // The widget gets at least 400 by 200, so the grab has area in which a loaded image would
        // be drawn.
        root->resize(root->sizeHint().expandedTo(QSize(400, 200)));
        int holding = 0;
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (!label->text().contains(name)) continue;
            ++holding;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
        // At least one label must hold the name, or the format check above would pass without
        // checking anything.
        EXPECT_GT(holding, 0) << "no label shows the name";
        // Every pixel of the grab is compared with opaque red, and the first match stops the test.
        const QImage shot = root->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ASSERT_NE(shot.pixel(x, y), QColor(Qt::red).rgb()) << "the image was loaded, at " << x << "," << y;
    }

    // What a tooltip shows: rich text is rendered, anything else is shown as it is.
    static QString shownToolTip(const QString& tip) {
        if (!Qt::mightBeRichText(tip)) return tip;
        QTextDocument document;
        document.setHtml(tip);
        return document.toPlainText();
    }

    QTemporaryDir pictures;
    QString name;
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};
};

}  // namespace

TEST_F(StoredTextDisplay, DialogsMessageBarsAndHeadersShowTheNameAsWritten) {
    // The name is both the dialog's title and part of its message.
    ConfirmDialog dialog(name, QStringLiteral("Delete %1?").arg(name), QStringLiteral("Delete"), true);
    expectShownAsWritten(&dialog);

    QWidget window;
    window.resize(800, 400);
    window.show();
    // The bar needs a shown parent window to appear over.
    MessageBar::show(&window, QStringLiteral("%1 deleted").arg(name), MessageKind::notice);
    expectShownAsWritten(&window);

    EmptyState empty(QStringLiteral("search_off"), name, name);
    expectShownAsWritten(&empty);
    SectionHeader section(name);
    expectShownAsWritten(&section);
}

TEST_F(StoredTextDisplay, TheSidebarHeaderShowsTheOrganisationNameAsWritten) {
    OrganizationModel organization;
    organization.name = name;
    await(data.updateOrganization(organization));
    OrganizationHeader header(data);
    // The header loads the stored organisation name on its own, so the test waits until the header
    // shows it.
    ASSERT_TRUE(spinUntil([&] { return header.shownName() == name; }));
    expectShownAsWritten(&header);
    for (const QWidget* w : header.findChildren<QWidget*>()) {
        if (w->toolTip().isEmpty()) continue;
        // Each tooltip, once rendered the way a tooltip is, must give back the name exactly.
        EXPECT_EQ(shownToolTip(w->toolTip()), name);
        // Screen readers read the name itself, not the tooltip's escaped form.
        EXPECT_EQ(w->accessibleDescription(), name);
    }
}

TEST_F(StoredTextDisplay, TheDeleteConfirmationShowsTheStaffNameAsWritten) {
    EmployeeModel e;
    e.name = name;
    await(data.addEmployee(e));
    auto* screen = new EmployeesScreen(data, QString());
    PageStack stack(screen);
    stack.resize(900, 700);
    stack.show();
    ASSERT_TRUE(spinUntil([&] { return screen->page()->area()->page() != RecordListArea::Page::loading; }));
    bool asked = false;
    // The handler checks the next dialog that opens and cancels it, so nothing is deleted.
    answerNextDialog([&](QDialog* dialog) {
        asked = true;
        expectShownAsWritten(dialog);
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    // The added staff member is the only record, so row 0 is the one to delete.
    screen->confirmDelete(screen->model()->record(0));
    // The flag proves the dialog opened at all; without it the checks inside the handler would
    // never run.
    EXPECT_TRUE(asked);
}

TEST_F(StoredTextDisplay, ToolTipsShowMarkupAsWrittenAndOtherTextsUnchanged) {
    for (const QString& text : {name, QStringLiteral("<b>x</b>\nsecond line"), QStringLiteral("Ann & Bo")})
        EXPECT_EQ(shownToolTip(plainToolTip(text)), text) << text.toStdString();
    EXPECT_EQ(plainToolTip(QStringLiteral("Remove Ann")), QStringLiteral("Remove Ann"));

    DashboardEntryModel model;
    model.setEntries({DashboardEntry{.title = QStringLiteral("Unfilled"), .subtitle = name, .request = {}}});
    // A dashboard entry's subtitle reaches its tooltip as written.
    EXPECT_EQ(shownToolTip(model.index(0).data(Qt::ToolTipRole).toString()), name);
}
