#pragma once

#include <QTableWidgetItem>

// A table item that sorts by the value kept under Qt::UserRole instead of its
// shown text: numbers as numbers, texts as texts, dates and times in time
// order.
class myQTableWidgetItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;

    bool operator<(const QTableWidgetItem& other) const override;
};
