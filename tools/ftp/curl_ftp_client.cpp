#include "tools/ftp/curl_ftp_client.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <curl/curl.h>
#include <functional>
#include <map>
#include <stdexcept>

namespace zentrova::ftp {
namespace {

struct Transfer {
    QByteArray url;
    bool nobody = false;
    QByteArray quote;          // one command sent before the transfer, if any
    QSaveFile* sink = nullptr; // where a body goes
};

struct TransferEnd {
    CURLcode code = CURLE_OK;
    long responseCode = 0; // the last reply of the server
};

void startCurlOnce() {
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK)
        throw FtpSetupError("the FTP library cannot start");
}

QString describe(const TransferEnd& end) {
    QString text = QString::fromUtf8(curl_easy_strerror(end.code));
    if (end.responseCode != 0)
        text += QStringLiteral(" (server reply %1)").arg(end.responseCode);
    return text;
}

size_t writeBody(char* data, size_t size, size_t count, void* sink) {
    const qint64 length = static_cast<qint64>(size * count);
    return static_cast<QSaveFile*>(sink)->write(data, length) == length ? size * count : 0;
}

} // namespace

// One easy handle on one multi handle, driven by socket notifiers and a timer
// of the event loop. The multi handle keeps the connection between transfers.
class CurlFtpClient::Session {
public:
    using Then = std::function<void(const TransferEnd&)>;

    explicit Session(FtpSettings settings) : settings_(std::move(settings)) {
        startCurlOnce();
        multi_ = curl_multi_init();
        easy_ = curl_easy_init();
        if (!multi_ || !easy_) {
            release();
            throw FtpSetupError("the FTP library cannot start");
        }
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Session::onSocket);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Session::onTimer);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    }
    ~Session() { release(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QByteArray rootUrl() const { return "ftp://" + settings_.host.toUtf8() + '/'; }
    QByteArray urlOf(const QString& remote) const {
        return rootUrl() + QUrl::toPercentEncoding(remote, "/");
    }

    void start(const Transfer& transfer, Then then) {
        curl_easy_reset(easy_);
        applyConnectionOptions();
        curl_easy_setopt(easy_, CURLOPT_URL, transfer.url.constData());
        curl_easy_setopt(easy_, CURLOPT_NOBODY, transfer.nobody ? 1L : 0L);
        if (!transfer.quote.isEmpty()) {
            quote_ = curl_slist_append(nullptr, transfer.quote.constData());
            curl_easy_setopt(easy_, CURLOPT_QUOTE, quote_);
        }
        if (transfer.sink) {
            curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &writeBody);
            curl_easy_setopt(easy_, CURLOPT_WRITEDATA, transfer.sink);
        }
        then_ = std::move(then);
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            finish(TransferEnd{CURLE_FAILED_INIT, 0});
        else
            running_ = true;
    }

    // Ends the transfer in progress; libcurl then closes its connection.
    void abort() {
        if (!running_)
            return;
        curl_multi_remove_handle(multi_, easy_);
        running_ = false;
        then_ = nullptr;
        freeQuote();
    }

private:
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    void applyConnectionOptions() {
        const long stall = settings_.stallSeconds;
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, stall);
        curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, stall);
        if (!settings_.user.isEmpty()) {
            curl_easy_setopt(easy_, CURLOPT_USERNAME, settings_.user.toUtf8().constData());
            curl_easy_setopt(easy_, CURLOPT_PASSWORD, settings_.password.toUtf8().constData());
        }
        if (settings_.tls) {
            curl_easy_setopt(easy_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            if (!settings_.caFile.isEmpty())
                curl_easy_setopt(easy_, CURLOPT_CAINFO, settings_.caFile.toUtf8().constData());
        }
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* session, void*) {
        static_cast<Session*>(session)->watch(socket, what);
        return 0;
    }

    static int onTimer(CURLM*, long milliseconds, void* session) {
        QTimer& timer = static_cast<Session*>(session)->timer_;
        if (milliseconds < 0)
            timer.stop();
        else
            timer.start(static_cast<int>(milliseconds));
        return 0;
    }

    // Notifiers are kept per socket number and only switched off, never
    // deleted inside a callback; a new socket with the same number reuses them.
    void watch(curl_socket_t socket, int what) {
        SocketWatch& watch = watches_[socket];
        if (!watch.read) {
            watch.read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
            watch.write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
            QObject::connect(watch.read.get(), &QSocketNotifier::activated,
                             [this, socket] { drive(socket, CURL_CSELECT_IN); });
            QObject::connect(watch.write.get(), &QSocketNotifier::activated,
                             [this, socket] { drive(socket, CURL_CSELECT_OUT); });
        }
        watch.read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        watch.write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    }

    void drive(curl_socket_t socket, int events) {
        int running = 0;
        curl_multi_socket_action(multi_, socket, events, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE || message->easy_handle != easy_)
                continue;
            TransferEnd end{message->data.result, 0};
            curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &end.responseCode);
            curl_multi_remove_handle(multi_, easy_);
            running_ = false;
            finish(end);
        }
    }

    void finish(const TransferEnd& end) {
        freeQuote();
        Then then = std::move(then_);
        then_ = nullptr;
        if (then)
            then(end);
    }

    void freeQuote() {
        curl_slist_free_all(quote_);
        quote_ = nullptr;
    }

    // The connection is closed with the multi handle (libcurl says QUIT).
    void release() {
        timer_.stop();
        if (running_ && multi_ && easy_)
            curl_multi_remove_handle(multi_, easy_);
        running_ = false;
        if (easy_)
            curl_easy_cleanup(easy_);
        if (multi_)
            curl_multi_cleanup(multi_);
        easy_ = nullptr;
        multi_ = nullptr;
        freeQuote();
    }

    FtpSettings settings_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* quote_ = nullptr;
    QTimer timer_;
    std::map<curl_socket_t, SocketWatch> watches_;
    Then then_;
    bool running_ = false;
};

CurlFtpClient::CurlFtpClient(FtpSettings settings, platform::DrivePaths drives, QObject* parent)
    : FtpClient(parent), drives_(std::move(drives)),
      session_(std::make_unique<Session>(std::move(settings))) {}

CurlFtpClient::~CurlFtpClient() = default;

void CurlFtpClient::begin() {
    if (executing_)
        throw std::logic_error("an FTP operation is still executing");
    executing_ = true;
    outcome_ = {};
}

void CurlFtpClient::end(FtpOutcome outcome) {
    executing_ = false;
    outcome_ = std::move(outcome);
    Q_EMIT finished();
}

void CurlFtpClient::connectToServer() {
    begin();
    // A request without a file logs in; on a live connection it sends nothing.
    session_->start({session_->rootUrl(), true, {}, nullptr}, [this](const TransferEnd& e) {
        end({e.code == CURLE_OK, e.code == CURLE_OK ? QString() : describe(e)});
    });
}

void CurlFtpClient::execute(const QString& operation) {
    begin();
    const std::optional<Operation> parsed = parseOperation(operation);
    if (!parsed)
        end({false, QStringLiteral("not an FTP operation")});
    else if (parsed->kind == Operation::Kind::Get)
        download(*parsed);
    else
        remove(*parsed);
}

void CurlFtpClient::download(const Operation& operation) {
    const QString target = drives_.toHost(operation.local);
    incoming_ = std::make_unique<QSaveFile>(target);
    if (!incoming_->open(QIODevice::WriteOnly)) {
        const QString reason =
            QStringLiteral("cannot write %1: %2").arg(target, incoming_->errorString());
        incoming_.reset();
        end({false, reason});
        return;
    }
    session_->start({session_->urlOf(operation.remote), false, {}, incoming_.get()},
                    [this](const TransferEnd& e) {
                        FtpOutcome outcome{e.code == CURLE_OK, QString()};
                        if (!outcome.done)
                            outcome.reason = describe(e);
                        else if (!incoming_->commit())
                            outcome = {false,
                                       QStringLiteral("cannot save %1: %2")
                                           .arg(incoming_->fileName(), incoming_->errorString())};
                        // An uncommitted file is discarded; an earlier copy stays.
                        incoming_.reset();
                        end(outcome);
                    });
}

void CurlFtpClient::remove(const Operation& operation) {
    // The leading '*' keeps the connection open when the server refuses.
    const QByteArray command = "*DELE " + operation.remote.toUtf8();
    session_->start({session_->rootUrl(), true, command, nullptr}, [this,
                                                                    remote = operation.remote](
                                                                       const TransferEnd& e) {
        if (e.code != CURLE_OK)
            end({false, describe(e)});
        else if (e.responseCode / 100 == 2)
            end({true, QString()});
        else if (e.responseCode == 550)
            confirmGone(remote, e.responseCode);
        else
            end({false,
                 QStringLiteral("the server refused the delete (reply %1)").arg(e.responseCode)});
    });
}

// 550 means either "no such file", which counts as done, or a refusal; the
// wording differs between servers, so ask whether the file is still there.
void CurlFtpClient::confirmGone(const QString& remote, long refusal) {
    session_->start({session_->urlOf(remote), true, {}, nullptr}, [this,
                                                                   refusal](const TransferEnd& e) {
        if (e.code == CURLE_REMOTE_FILE_NOT_FOUND)
            end({true, QString()});
        else
            end({false, QStringLiteral("the server refused the delete (reply %1)").arg(refusal)});
    });
}

void CurlFtpClient::cancel() {
    if (!executing_)
        return;
    session_->abort();
    incoming_.reset();
    end({false, QStringLiteral("cancelled")});
}

} // namespace zentrova::ftp
