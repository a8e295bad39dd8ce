/*
 * Holds a working location name that starts as the stored one or the fallback. A progress bar
 * shows until the first locations event arrives, after which either the ChoiceBox or the "none"
 * label shows. Each streamed event rebuilds the choices through show, and a failed event counts as
 * an empty list. A user's pick updates m_working and emits edited. m_stream holds the subscription
 * for the widget's lifetime.
 */
#include "ui/widgets/location_choice.h"

#include "services/data/data_service.h"
#include "ui/widgets/record_fields.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

LocationChoice::LocationChoice(DataService& data, const QString& label, const std::optional<QString>& stored,
                               const QString& fallback, QWidget* parent)
    : QWidget(parent), m_stored(stored.has_value()), m_working(stored.value_or(fallback)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_box = new ChoiceBox;
    m_box->setAccessibleName(label);
    m_box->hide();
    m_loading = new QProgressBar;
    m_loading->setRange(0, 0);
    m_loading->setMaximumHeight(4);
    m_loading->setTextVisible(false);
    m_loading->setAccessibleName(QStringLiteral("Loading locations"));
    m_none = new QLabel(QStringLiteral("No Service Locations defined."));
    m_none->hide();
    column->addWidget(m_box);
    column->addWidget(m_loading);
    column->addWidget(m_none);
    connect(m_box, &QComboBox::activated, this, [this] {
        // value_or(m_working) keeps the previous name if the box reports no value.
        m_working = m_box->value().value_or(m_working);
        emit edited();
    });
    m_stream = data.streamLocations(this, [this](const Result<QList<LocationModel>>& event) {
        QStringList names;
        if (event.ok())
            for (const LocationModel& location : event.value()) names << location.name;
        show(names);
    });
}

// Defined here, where Subscription is a complete type, as std::unique_ptr needs for its
// destructor.
LocationChoice::~LocationChoice() = default;

void LocationChoice::show(const QStringList& names) {
    m_loading->hide();
    m_offered = !names.isEmpty();
    m_box->setVisible(m_offered);
    m_none->setVisible(!m_offered);
    // A stored name is passed even when it is missing from names; a fallback is passed only when
    // it is listed. With fallback "Main" and names {"North"}, nothing is selected, so isMissing is
    // true.
    const bool keep = m_stored || names.contains(m_working);
    m_box->setChoices(names, keep ? std::optional(m_working) : std::nullopt);
}

bool LocationChoice::isMissing() const { return m_offered && !m_box->value(); }

// While no list is offered, the working name is returned unchanged.
QString LocationChoice::value() const { return m_offered ? m_box->value().value_or(m_working) : m_working; }
