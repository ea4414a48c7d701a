#include "tools/download/download_batch.h"

#include "common/core/failure.h"
#include "tools/ftp/file_name.h"
#include "tools/ftp/ftp_operation.h"

#include <QFileInfo>
#include <exception>

namespace zentrova::download {

QString pictureOperation(const QString& fileName) {
    return ftp::getOperation(QStringLiteral("Fennimo_2013/") + fileName,
                             QLatin1String(kLocalFolder) + fileName);
}

ftp::BatchEnd runDownloadBatch(ftp::FtpClient& client, const QString& listPath) {
    const ftp::ListBatchPlan plan{listPath, QStringLiteral("picture"), &ftp::getRefusalOf,
                                  &pictureOperation};
    try {
        return ftp::endOf(plan, ftp::runListBatch(client, plan));
    } catch (const std::exception& error) {
        const Failure failure = Failure::from(error);
        ftp::BatchEnd end;
        if (failure.kind == FailureKind::LocalFile && QFileInfo::exists(listPath))
            end.error = failure.withUserText(QStringLiteral(
                "The download stopped: the list of files to fetch cannot be read or updated."));
        else
            logFailure(failure);
        return end;
    }
}

} // namespace zentrova::download
