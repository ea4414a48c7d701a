#include "tools/ftp/download_client.h"

#include "tools/ftp/curl_options.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <stdexcept>

namespace zentrova::ftp {
namespace {

struct Transfer {
    QByteArray url;
    IncomingFile* sink = nullptr; // where the body goes; none for the login request
};

struct TransferEnd {
    CURLcode code = CURLE_OK;
    long responseCode = 0; // the last reply of the server
    QString reason;        // when it failed
};

// The login request hands libcurl's notes on the folder to the writer.
size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

size_t writeBody(char* data, size_t size, size_t count, void* sink) {
    return static_cast<IncomingFile*>(sink)->write(data, static_cast<qint64>(size * count))
               ? size * count
               : 0;
}

} // namespace

// One easy handle on one multi handle, driven from the event loop: after
// each step the sockets libcurl waits on are read back whole and watched by
// notifiers, with a timer for its next deadline. (libcurl's incremental
// socket callback loses a data socket that reuses a closed one's number, and
// the transfer then sits until a time-out.) The multi handle keeps the one
// connection between transfers. A watchdog ends any transfer whose sockets
// stay quiet for the stall limit, whatever libcurl is waiting for.
class DownloadClient::Session {
public:
    using Then = std::function<void(const TransferEnd&)>;

    explicit Session(FtpSettings settings) : settings_(std::move(settings)) {
        startCurl();
        multi_ = curl_multi_init();
        easy_ = curl_easy_init();
        if (!multi_ || !easy_ || curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 1L) != CURLM_OK) {
            release();
            throw libraryCannotStart();
        }
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
        stall_.setSingleShot(true);
        stall_.setInterval(settings_.stallSeconds * 1000);
        QObject::connect(&stall_, &QTimer::timeout, [this] {
            Then then = std::move(then_);
            abort();
            then_ = std::move(then);
            finish({CURLE_OPERATION_TIMEDOUT, 0,
                    QStringLiteral("no progress within the stall limit")});
        });
    }
    ~Session() { release(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QByteArray urlOf(const QString& remote) const {
        return rootUrl(settings_) + QUrl::toPercentEncoding(remote, "/");
    }

    void start(const Transfer& transfer, Then then) {
        then_ = std::move(then);
        curl_easy_reset(easy_);
        EasyOptions options(easy_);
        setConnectionOptions(options, settings_);
        options.set(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD))
            .set(CURLOPT_URL, transfer.url.constData())
            .set(CURLOPT_NOBODY, transfer.sink ? 0L : 1L)
            // The size is not needed before the body: one round trip less per file.
            .set(CURLOPT_IGNORE_CONTENT_LENGTH, 1L)
            .set(CURLOPT_FRESH_CONNECT, fresh_ ? 1L : 0L)
            .set(CURLOPT_WRITEFUNCTION, transfer.sink ? &writeBody : &discardBody)
            .set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.sink));
        if (options.code() != CURLE_OK) {
            finish({options.code(), 0, describe(options.code())});
            return;
        }
        if (const CURLMcode added = curl_multi_add_handle(multi_, easy_); added != CURLM_OK) {
            finish({CURLE_FAILED_INIT, 0, QString::fromUtf8(curl_multi_strerror(added))});
            return;
        }
        fresh_ = false;
        running_ = true;
        stall_.start();
        // The first step only sends; on a live connection with nothing to
        // send the call may end here, before start returns.
        step();
    }

    // The last transfer ended well on a connection that is kept: the next
    // one goes over it, logged in, with nothing to send before.
    bool loggedIn() const { return loggedIn_ && !running_; }

    // Ends the transfer in progress; libcurl then closes its connection.
    void abort() {
        if (!running_)
            return;
        removeHandle(multi_, easy_);
        running_ = false;
        fresh_ = true;
        loggedIn_ = false;
        then_ = nullptr;
        rewatch();
    }

private:
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    void step() {
        int running = 0;
        if (const CURLMcode performed = curl_multi_perform(multi_, &running);
            performed != CURLM_OK) {
            abort();
            finish({CURLE_FAILED_INIT, 0, QString::fromUtf8(curl_multi_strerror(performed))});
            return;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE || message->easy_handle != easy_)
                continue;
            TransferEnd end{message->data.result, 0, {}};
            curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &end.responseCode);
            if (end.code != CURLE_OK)
                end.reason = describe(end.code, end.responseCode);
            removeHandle(multi_, easy_);
            running_ = false;
            finish(end); // may start the next transfer
        }
        rewatch();
    }

    void onActivity() {
        stall_.start();
        step();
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
        if (running_ &&
            (curl_multi_fdset(multi_, &readable, &writable, &failed, &highest) != CURLM_OK ||
             curl_multi_timeout(multi_, &deadline) != CURLM_OK)) {
            highest = -1; // step again soon; the watchdog bounds the wait
            deadline = 1;
        }
        for (int socket = 0; socket <= highest; ++socket)
            if (FD_ISSET(socket, &readable) || FD_ISSET(socket, &writable))
                watchFor(socket);
        for (auto& [socket, watch] : watches_) {
            watch.read->setEnabled(socket <= highest && FD_ISSET(socket, &readable));
            watch.write->setEnabled(socket <= highest && FD_ISSET(socket, &writable));
        }
        idleSteps_ = running_ && highest < 0 ? idleSteps_ + 1 : 0;
        if (!running_) {
            timer_.stop();
            stall_.stop();
        } else if (highest < 0) {
            // libcurl is between sockets (after a passive-mode reply it opens
            // the data connection on its next step): step again at once, and
            // only slow down should that last.
            timer_.start(idleSteps_ <= kImmediateIdleSteps ? 0 : 1);
        } else if (deadline >= 0) {
            timer_.start(static_cast<int>(deadline));
        } else {
            timer_.stop();
        }
    }

    void watchFor(int socket) {
        SocketWatch& watch = watches_[socket];
        if (watch.read)
            return;
        watch.read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        watch.write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        QObject::connect(watch.read.get(), &QSocketNotifier::activated, [this] { onActivity(); });
        QObject::connect(watch.write.get(), &QSocketNotifier::activated, [this] { onActivity(); });
    }

    void finish(const TransferEnd& end) {
        if (end.code != CURLE_OK)
            fresh_ = true;
        loggedIn_ = end.code == CURLE_OK;
        Then then = std::move(then_);
        then_ = nullptr;
        if (then)
            then(end);
    }

    // The connection is closed with the multi handle (libcurl says QUIT).
    void release() {
        timer_.stop();
        stall_.stop();
        if (running_ && multi_ && easy_)
            removeHandle(multi_, easy_);
        running_ = false;
        if (easy_)
            curl_easy_cleanup(easy_);
        if (multi_)
            curl_multi_cleanup(multi_);
        easy_ = nullptr;
        multi_ = nullptr;
    }

    FtpSettings settings_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    QTimer timer_;
    QTimer stall_;
    static constexpr int kImmediateIdleSteps = 3;
    int idleSteps_ = 0;
    std::map<int, SocketWatch> watches_;
    Then then_;
    bool running_ = false;
    bool fresh_ = false;
    bool loggedIn_ = false;
};

DownloadClient::DownloadClient(FtpSettings settings, platform::DrivePaths drives,
                               QString localFolder, QObject* parent)
    : FtpClient(parent), localPaths_(std::move(drives)), localFolder_(std::move(localFolder)),
      session_(std::make_unique<Session>(std::move(settings))) {}

DownloadClient::~DownloadClient() = default;

void DownloadClient::connectToServer() {
    if (executing_)
        throw std::logic_error("an FTP call is still executing");
    executing_ = true;
    getting_ = false;
    connectOutcome_ = {};
    // On the connection of the last good transfer there is nothing to do.
    if (session_->loggedIn()) {
        endConnect({true, {}});
        return;
    }
    // A request without a file logs in.
    session_->start({session_->urlOf(QString()), nullptr}, [this](const TransferEnd& e) {
        endConnect({e.code == CURLE_OK, e.reason});
    });
}

void DownloadClient::endConnect(FtpOutcome outcome) {
    executing_ = false;
    connectOutcome_ = std::move(outcome);
    Q_EMIT finished();
}

void DownloadClient::endGet(FtpOutcome outcome) {
    executing_ = false;
    getting_ = false;
    outcomes_ << std::move(outcome);
    Q_EMIT finished();
}

QList<FtpOutcome> DownloadClient::takeOutcomes() {
    return std::exchange(outcomes_, {});
}

void DownloadClient::execute(const QString& operation) {
    if (executing_)
        throw std::logic_error("an FTP call is still executing");
    executing_ = true;
    getting_ = true;
    const std::optional<Operation> parsed = parseOperation(operation);
    if (!parsed || parsed->kind != Operation::Kind::Get)
        endGet({false, QStringLiteral("not a Get operation")});
    else if (const std::optional<QString> tooLong = tooLongForACommand(parsed->remote))
        endGet({false, *tooLong});
    else
        download(*parsed);
}

// A missing subfolder is made as a user expects of a download tool; names
// were checked not to step out of the local folder, which itself is never made.
bool DownloadClient::makeFolderFor(const QString& windowsPath, const QString& target) {
    const QString folder = QFileInfo(target).absolutePath();
    if (QFileInfo(folder).isDir() || localFolder_.isEmpty() ||
        !windowsPath.startsWith(localFolder_, Qt::CaseInsensitive) ||
        !QFileInfo(localPaths_.toHost(localFolder_)).isDir())
        return true;
    return QDir().mkpath(folder);
}

void DownloadClient::download(const Operation& operation) {
    const QString target = localPaths_.toHost(operation.local);
    if (!makeFolderFor(operation.local, target)) {
        endGet({false, QStringLiteral("cannot make the folder of %1").arg(target)});
        return;
    }
    incoming_ = std::make_unique<IncomingFile>(target);
    if (!incoming_->open()) {
        const QString reason =
            QStringLiteral("cannot write %1: %2").arg(target, incoming_->errorString());
        incoming_.reset();
        endGet({false, reason});
        return;
    }
    session_->start(
        {session_->urlOf(operation.remote), incoming_.get()}, [this](const TransferEnd& e) {
            FtpOutcome outcome{e.code == CURLE_OK, e.reason};
            if (outcome.done) {
                if (incoming_->commit())
                    localPaths_.noteCreated(incoming_->target());
                else
                    outcome = {false, QStringLiteral("cannot save %1: %2")
                                          .arg(incoming_->target(), incoming_->errorString())};
            }
            incoming_.reset();
            endGet(outcome);
        });
}

void DownloadClient::cancel() {
    if (!executing_)
        return;
    session_->abort();
    incoming_.reset();
    if (getting_)
        endGet({false, QStringLiteral("cancelled")});
    else
        endConnect({false, QStringLiteral("cancelled")});
}

} // namespace zentrova::ftp
