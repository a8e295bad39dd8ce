#pragma once
// The staff cards of the rota sidebar, one row per staff member, each with
// its hours bar. Active cards can be dragged onto a slot (MIME type
// staffIdMimeType, the staff identifier as UTF-8); inactive ones (service
// ended before today, or contract "expired" in any case) are greyed, struck
// through and neither dragged nor opened.
#include "models/models.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>

inline constexpr char staffIdMimeType[] = "application/x-cobalune-staff-id";

class StaffCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StaffIdRole = Qt::UserRole + 1, SecondLineRole, ActiveRole, ColorRole, HoursBarRole };

    explicit StaffCardModel(const QDate& today, QObject* parent = nullptr);

    void setStaff(QList<EmployeeModel> staff, QHash<QString, double> hours);
    // New hours for the same people: only the bars change.
    void setHours(QHash<QString, double> hours);

    static bool isActive(const EmployeeModel& staff, const QDate& today);

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    QDate m_today;
    QList<EmployeeModel> m_staff;
    QHash<QString, double> m_hours;
};

class StaffCardView : public QListView {
    Q_OBJECT
public:
    explicit StaffCardView(const QDate& today, QWidget* parent = nullptr);
    StaffCardModel* cardModel() const { return m_model; }

signals:
    // Double click or Enter on an active card.
    void availabilityRequested(const QString& staffId);
    // A card's drag begins (told before the drag runs its own loop).
    void dragStarted(const QString& staffId);

protected:
    // The view's own drag start needs a selected row, which this list never
    // holds (a screen reader's Toggle opens a card instead of selecting it):
    // a press on an active card and a move past the drag distance start the
    // drag here.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open(const QModelIndex& index);
    // Drags the card; `taken` is where the pointer took it, in viewport coordinates.
    void dragCard(const QModelIndex& index, const QPoint& taken);

    StaffCardModel* m_model;
    QPersistentModelIndex m_pressedCard;
    QPoint m_pressPos;
};
