// The web client of the checks: libcurl behind the entry point of
// web_probe.h, loaded by a program the first time it checks a web site.
#include "common/checks/web_probe.h"

#include <QtGlobal>
#include <curl/curl.h>

using zentrova::checks::web_probe::HeadAnswer;

extern "C" Q_DECL_EXPORT void zentrova_web_probe_head(const QByteArray& address, long limitMs,
                                                      HeadAnswer* answer) {
    // Once, before the first handle (thread-safe in the libcurl we build on).
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = initialised == CURLE_OK ? curl_easy_init() : nullptr;
    if (!curl) {
        *answer = {false, 0, QStringLiteral("no web client")};
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limitMs);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    *answer = code == CURLE_OK ? HeadAnswer{true, status, QString()}
                               : HeadAnswer{false, 0, QString::fromUtf8(curl_easy_strerror(code))};
}
