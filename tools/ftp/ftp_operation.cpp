#include "tools/ftp/ftp_operation.h"

namespace zentrova::ftp {
namespace {

const QString kGet = QStringLiteral("Get ");
const QString kDelete = QStringLiteral("Delete ");
const QString kSeparator = QStringLiteral("  ");

} // namespace

QString getOperation(const QString& remote, const QString& local) {
    return kGet + remote + kSeparator + local;
}

QString deleteOperation(const QString& remote) {
    return kDelete + remote;
}

std::optional<Operation> parseOperation(const QString& text) {
    if (text.startsWith(kGet)) {
        const QString rest = text.mid(kGet.size());
        const qsizetype separator = rest.indexOf(kSeparator);
        if (separator <= 0 || separator + kSeparator.size() >= rest.size())
            return std::nullopt;
        return Operation{Operation::Kind::Get, rest.left(separator),
                         rest.mid(separator + kSeparator.size())};
    }
    if (text.startsWith(kDelete) && text.size() > kDelete.size())
        return Operation{Operation::Kind::Delete, text.mid(kDelete.size()), QString()};
    return std::nullopt;
}

} // namespace zentrova::ftp
