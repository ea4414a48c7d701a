#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace zentrova::db {

// One row of a result. Fields are found by name without regard to letter
// case; every value arrives as text or NULL.
class Row {
public:
    Row(std::shared_ptr<const std::vector<QString>> names, std::vector<QVariant> values);

    bool has(const QString& name) const;
    // The field names in the statement's column order.
    const std::vector<QString>& names() const { return *names_; }
    // The value, or an invalid QVariant for NULL. Throws DbError-free
    // std::out_of_range when the result has no such field.
    QVariant value(const QString& name) const;
    // NULL reads as the empty text.
    QString text(const QString& name) const;
    bool isNull(const QString& name) const;
    // A whole number ("12", or "12.0000" from a decimal column); NULL or
    // anything else gives fallback.
    long long integer(const QString& name, long long fallback = 0) const;
    // The value as a date-time in either server's text form
    // ("yyyy-MM-dd HH:mm:ss" with optional fractional seconds and offset,
    // "yyyy-MM-dd", "yyyyMMdd HH:mm:ss"); invalid when NULL or unreadable.
    QDateTime dateTime(const QString& name) const;

private:
    std::shared_ptr<const std::vector<QString>> names_;
    std::vector<QVariant> values_;
};

// All rows of one statement, read forward to the end; the cursor is closed
// before the result is handed back.
struct Result {
    std::vector<Row> rows;
    bool empty() const { return rows.empty(); }
    const Row& first() const { return rows.front(); }
};

} // namespace zentrova::db
