#include "tools/ftp/curl_options.h"

#include "common/core/activity_log.h"

namespace zentrova::ftp {

Error libraryCannotStart() {
    return Error(FailureKind::Transfer, QStringLiteral("the FTP library cannot start"));
}

void startCurl() {
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK)
        throw libraryCannotStart();
}

void setConnectionOptions(EasyOptions& options, const FtpSettings& settings) {
    const long stall = settings.stallSeconds;
    options.set(CURLOPT_PROTOCOLS_STR, "ftp")
        .set(CURLOPT_NOSIGNAL, 1L)
        .set(CURLOPT_CONNECTTIMEOUT, stall)
        .set(CURLOPT_SERVER_RESPONSE_TIMEOUT, stall)
        // Each passive-mode reply names a new data port, and libcurl would
        // keep an address entry per port for a minute: thousands in a batch.
        // The one connection stays, so nothing is looked up again.
        .set(CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    if (!settings.user.isEmpty())
        options.set(CURLOPT_USERNAME, settings.user.toUtf8().constData())
            .set(CURLOPT_PASSWORD, settings.password.toUtf8().constData());
    if (settings.tls) {
        options.set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        if (!settings.caFile.isEmpty())
            options.set(CURLOPT_CAINFO, settings.caFile.toUtf8().constData());
    }
}

QByteArray rootUrl(const FtpSettings& settings) {
    return "ftp://" + settings.host.toUtf8() + '/';
}

void removeHandle(CURLM* multi, CURL* easy) {
    if (const CURLMcode code = curl_multi_remove_handle(multi, easy); code != CURLM_OK)
        activity_log::failure(
            QStringLiteral("FTP library: %1").arg(QString::fromUtf8(curl_multi_strerror(code))));
}

QString describe(CURLcode code, long responseCode) {
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    if (responseCode != 0)
        text += QStringLiteral(" (server reply %1)").arg(responseCode);
    return text;
}

} // namespace zentrova::ftp
