#pragma once
// The rota grid as a table of slots, its places laid out one of two ways:
// side by side (one row per client, one column per place of a day and shift
// pattern; a day and pattern take as many columns as the client needing the
// most staff for that pattern, at least one), or stacked (one column per day
// and pattern, one row per place of a client; a client takes as many rows as
// its largest need). A client needing fewer has empty places, which are no
// slot (no flags). Either way every slot is its own index, reachable by
// keyboard, selection and screen readers.
//
// The model only shows the document: setData and dropMimeData push the
// document's commands, and verdicts come from the document's cache.
#include "services/engine/rota_rules_engine.h"
#include "ui/screens/rota/rota_colors.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVector>

class RotaDocument;

class RotaGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr const char* staffMimeType = "application/x-cobalune-staff-id";

    enum Role {
        SlotIdRole = Qt::UserRole + 1,  // empty for a place that is no slot
        StaffIdRole,                    // the occupant's identifier; settable (empty removes)
        OccupantNameRole,
        SeverityRole,        // int of ValidationSeverity
        VerdictMessageRole,  // empty for a clean verdict
        IsValidRole,
        BorderColorRole,  // without the drag's hover look
        FillColorRole,
        HighlightedRole,
        ImportantDateRole,  // "{type}: {description}" on a marked day's first place
        AutoFillReasonRole,
        // Header roles (horizontal): the column's day and pattern.
        DayRole,
        PatternNameRole,
        PatternTimesRole,
        PatternColorRole,
        IsTodayRole,
        // Header roles (both): the section's place, and how many sections
        // its day and pattern (horizontal) or its client (vertical) take.
        PlaceRole,
        PlacesRole,
        // Header role (vertical): the client's location.
        LocationRole,
    };

    struct Column {
        QDate day;
        QString dayText;  // yyyy-MM-dd
        int pattern = 0;  // index into the patterns
        int place = 0;    // 0 for the first place
        int places = 1;   // columns of this day and pattern
    };

    struct Row {
        int client = 0;  // index into the clients
        int place = 0;   // 0 for the first place
        int places = 1;  // rows of this client
    };

    // All a slot's look needs, read once for painting.
    struct SlotView {
        bool isSlot = false;
        QString slotId;
        const EmployeeModel* occupant = nullptr;
        ValidationResult verdict;
        bool highlighted = false;
        QString importantDate;  // the star's tooltip; empty without a star
        QString autoFillReason;
    };

    explicit RotaGridModel(RotaDocument* document, QObject* parent = nullptr);

    // "{client} · {day} · {pattern}[ place n]", for accessible names.
    QString slotLabel(const QString& slotId) const;

    // Stacked places keep a week of clients needing several staff narrow.
    void setPlacesStacked(bool stacked);
    bool placesStacked() const { return m_stacked; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // The staff identifier a drag carries; empty when it carries none.
    static QString staffIdOf(const QMimeData* data);

    RotaDocument* document() const { return m_document; }
    const Column& column(int section) const { return m_columns[section]; }
    const Row& row(int section) const { return m_rows[section]; }
    QString slotIdAt(const QModelIndex& index) const;
    QModelIndex indexOfSlot(const QString& slotId) const;
    SlotView slotAt(const QModelIndex& index) const;
    // "{label}: {occupant name or 'empty'}"; the description: "empty", or the
    // verdict's message or "OK", then the important date, the auto-fill
    // reason and "Highlighted" where they apply.
    QString accessibleName(const SlotView& slot) const;
    static QString accessibleDescription(const SlotView& slot);

    // The slot look's own colours; the verdict colours are the rota's (RotaColors).
    static QColor highlightBorder() { return RotaColors::amber; }
    static QColor highlightFill() { return QColor(0xFF, 0xF8, 0xE1); }
    static QColor validBorder() { return RotaColors::okGreen; }
    static QColor blockColor() { return RotaColors::red; }
    static QColor warningColor() { return RotaColors::orange; }
    static QColor hoverBorder() { return RotaColors::blue; }
    static QColor hoverFill() { return QColor(0xE3, 0xF2, 0xFD); }
    static QColor borderColorOf(const SlotView& slot);
    static QColor fillColorOf(const SlotView& slot);

private:
    void rebuild();
    void refreshAll();
    // How many places the client needs for the pattern.
    int placesNeeded(int client, int pattern) const;

    QPointer<RotaDocument> m_document;
    bool m_stacked = false;
    QVector<Column> m_columns;
    QVector<Row> m_rows;
    QVector<QVector<int>> m_placesNeeded;  // client -> pattern -> places
    QHash<QString, int> m_firstColumn;     // "{day}_{pattern}" -> first column
    QHash<QString, int> m_rowOf;           // client id -> first row
};
