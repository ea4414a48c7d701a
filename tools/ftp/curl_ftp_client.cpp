#include "tools/ftp/curl_ftp_client.h"

#include <QElapsedTimer>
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
    QByteArray quote;             // one command sent before the transfer, if any
    IncomingFile* sink = nullptr; // where a body goes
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
    QString text = end.code == CURLE_ABORTED_BY_CALLBACK
                       ? QStringLiteral("no progress within the stall limit")
                       : QString::fromUtf8(curl_easy_strerror(end.code));
    if (end.responseCode != 0)
        text += QStringLiteral(" (server reply %1)").arg(end.responseCode);
    return text;
}

// A request without a body still hands libcurl's notes on the file to the writer.
size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

size_t writeBody(char* data, size_t size, size_t count, void* sink) {
    return static_cast<IncomingFile*>(sink)->write(data, static_cast<qint64>(size * count))
               ? size * count
               : 0;
}

// libcurl's own low-speed check averages over several seconds; this ends a
// transfer once no byte has moved for the whole stall limit.
struct StallWatch {
    qint64 limitMs = 0;
    curl_off_t moved = -1;
    QElapsedTimer since;

    static int onProgress(void* watch, curl_off_t, curl_off_t received, curl_off_t,
                          curl_off_t sent) {
        auto* self = static_cast<StallWatch*>(watch);
        if (received + sent != self->moved) {
            self->moved = received + sent;
            self->since.start();
            return 0;
        }
        return self->since.elapsed() >= self->limitMs ? 1 : 0;
    }
};

} // namespace

// One easy handle on one multi handle, driven from the event loop: after
// each step the sockets libcurl waits on are read back whole and watched by
// notifiers, with a timer for its next deadline. (libcurl's incremental
// socket callback loses a data socket that reuses a closed one's number, and
// the transfer then sits until a time-out.) The multi handle keeps the
// connection between transfers.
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
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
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
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, transfer.sink ? &writeBody : &discardBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, transfer.sink);
        then_ = std::move(then);
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
            finish(TransferEnd{CURLE_FAILED_INIT, 0});
            return;
        }
        running_ = true;
        // The first step only sends; on a live connection with nothing to
        // send the call may end here, before start returns.
        step();
    }

    // Ends the transfer in progress; libcurl then closes its connection.
    void abort() {
        if (!running_)
            return;
        curl_multi_remove_handle(multi_, easy_);
        running_ = false;
        then_ = nullptr;
        freeQuote();
        rewatch();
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
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L); // also wakes libcurl every second
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, stall);
        stall_ = StallWatch{stall * 1000, -1, {}};
        curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &StallWatch::onProgress);
        curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, &stall_);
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

    void step() {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE || message->easy_handle != easy_)
                continue;
            TransferEnd end{message->data.result, 0};
            curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &end.responseCode);
            curl_multi_remove_handle(multi_, easy_);
            running_ = false;
            finish(end); // may start the next transfer
        }
        rewatch();
    }

    // Notifiers are kept per socket number and only switched on and off, so
    // none is deleted while it is delivering.
    void rewatch() {
        fd_set readable;
        fd_set writable;
        fd_set failed;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        int highest = -1;
        long deadline = -1;
        if (running_) {
            curl_multi_fdset(multi_, &readable, &writable, &failed, &highest);
            curl_multi_timeout(multi_, &deadline);
        }
        for (int socket = 0; socket <= highest; ++socket)
            if (FD_ISSET(socket, &readable) || FD_ISSET(socket, &writable))
                watchFor(socket);
        for (auto& [socket, watch] : watches_) {
            watch.read->setEnabled(FD_ISSET(socket, &readable));
            watch.write->setEnabled(FD_ISSET(socket, &writable));
        }
        idleSteps_ = running_ && highest < 0 ? idleSteps_ + 1 : 0;
        if (!running_)
            timer_.stop();
        else if (highest < 0)
            // libcurl is between sockets (after a passive-mode reply it opens
            // the data connection on its next step): step again at once, and
            // only slow down should that last.
            timer_.start(idleSteps_ <= kImmediateIdleSteps ? 0 : 1);
        else if (deadline >= 0)
            timer_.start(static_cast<int>(deadline));
        else
            timer_.stop();
    }

    void watchFor(int socket) {
        SocketWatch& watch = watches_[socket];
        if (watch.read)
            return;
        watch.read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        watch.write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        QObject::connect(watch.read.get(), &QSocketNotifier::activated, [this] { step(); });
        QObject::connect(watch.write.get(), &QSocketNotifier::activated, [this] { step(); });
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
    StallWatch stall_;
    QTimer timer_;
    static constexpr int kImmediateIdleSteps = 3;
    int idleSteps_ = 0;
    std::map<int, SocketWatch> watches_;
    Then then_;
    bool running_ = false;
};

CurlFtpClient::CurlFtpClient(FtpSettings settings, platform::DrivePaths drives, QObject* parent)
    : FtpClient(parent), localPaths_(std::move(drives)),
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
    const QString target = localPaths_.toHost(operation.local);
    incoming_ = std::make_unique<IncomingFile>(target);
    if (!incoming_->open()) {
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
                        else if (incoming_->commit())
                            localPaths_.noteCreated(incoming_->target());
                        else
                            outcome = {false,
                                       QStringLiteral("cannot save %1: %2")
                                           .arg(incoming_->target(), incoming_->errorString())};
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
