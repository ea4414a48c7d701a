#pragma once

// The physical connections kept between opens; used by the connection only.

#include "common/core/end_steps.h"
#include "common/db/connection.h"
#include "common/db/dialect.h"
#include "common/db/odbc_handles.h"

#include <QElapsedTimer>
#include <QString>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace zentrova::db {

// The environment handle lives for the whole process; physical connections
// are kept per ODBC string while idle.
class Pool {
public:
    static Pool& instance() {
        static Pool* pool = new Pool; // never destroyed: Connections may outlive statics
        return *pool;
    }

    SQLHENV env() {
        std::lock_guard lock(mutex_);
        if (!env_) {
            SQLHENV env = SQL_NULL_HENV;
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
                throw std::runtime_error("The ODBC driver manager could not be initialised.");
            // Without ODBC 3 behaviour the drivers report other states and
            // dates, so a refusal is an error, not a detail.
            if (!SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION,
                                             reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
                SQLFreeHandle(SQL_HANDLE_ENV, env);
                throw std::runtime_error(
                    "The ODBC driver manager refused ODBC 3 behaviour (SQL_ATTR_ODBC_VERSION).");
            }
            env_ = env;
            // A program that ends through std::_Exit logs out first.
            end_steps::add(&Connection::closeAllBeforeEnd);
        }
        return env_;
    }

    struct Idle {
        SQLHDBC dbc;
        Dialect::Kind kind;
        qint64 since; // ms on the monotonic clock
        int keepSeconds;
    };

    // An idle connection for this string, if one is kept and still usable.
    // It counts as in use until it is given back or dropped.
    bool take(const QString& odbcString, SQLHDBC& dbc, Dialect::Kind& kind) {
        std::vector<SQLHDBC> stale;
        bool found = false;
        {
            std::lock_guard lock(mutex_);
            auto it = idle_.find(odbcString);
            if (it != idle_.end()) {
                auto& list = it->second;
                while (!list.empty() && !found) {
                    Idle entry = list.back();
                    list.pop_back();
                    if (clock_.elapsed() - entry.since > qint64(entry.keepSeconds) * 1000) {
                        stale.push_back(entry.dbc);
                        continue;
                    }
                    dbc = entry.dbc;
                    kind = entry.kind;
                    found = true;
                    inUse_.insert(dbc);
                }
                if (list.empty())
                    idle_.erase(it);
            }
        }
        for (SQLHDBC d : stale)
            odbc::disconnectAndFree(d);
        if (found && odbc::isDead(dbc)) {
            drop(dbc);
            return take(odbcString, dbc, kind);
        }
        return found;
    }

    // A physical connection just made; it is in use.
    void adopt(SQLHDBC dbc) {
        std::lock_guard lock(mutex_);
        inUse_.insert(dbc);
    }

    void give(const QString& odbcString, SQLHDBC dbc, Dialect::Kind kind, int keepSeconds) {
        SQLHDBC surplus = SQL_NULL_HDBC;
        {
            std::lock_guard lock(mutex_);
            if (inUse_.erase(dbc) == 0)
                return; // closed already by closeAll before the end
            if (closed_ || keepSeconds <= 0) {
                surplus = dbc;
            } else {
                auto& list = idle_[odbcString];
                list.push_back(Idle{dbc, kind, clock_.elapsed(), keepSeconds});
                // A connection and one opened inside it (all roles may name one
                // server) are kept; anything beyond that is closed.
                if (list.size() > kKeepPerString) {
                    surplus = list.front().dbc;
                    list.pop_front();
                }
            }
        }
        if (surplus)
            odbc::disconnectAndFree(surplus);
    }

    // A connection that is not to be reused.
    void drop(SQLHDBC dbc) {
        {
            std::lock_guard lock(mutex_);
            if (inUse_.erase(dbc) == 0)
                return;
        }
        odbc::disconnectAndFree(dbc);
    }

    // A connection handed to someone else to close (a statement's thread
    // that outlived its limit).
    void forget(SQLHDBC dbc) {
        std::lock_guard lock(mutex_);
        inUse_.erase(dbc);
    }

    // Idle connections always; those in use too when the program ends.
    // A connection closed here is not given back later.
    void closeAll(bool inUseToo) {
        std::map<QString, std::deque<Idle>> all;
        std::set<SQLHDBC> busy;
        {
            std::lock_guard lock(mutex_);
            all.swap(idle_);
            if (inUseToo)
                busy.swap(inUse_);
        }
        for (auto& [key, list] : all)
            for (const Idle& entry : list)
                odbc::disconnectAndFree(entry.dbc);
        for (SQLHDBC dbc : busy)
            odbc::disconnectAndFree(dbc);
    }

    // Static destruction: connections given back later are closed at once.
    void shutDown() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        closeAll(true);
    }

private:
    Pool() { clock_.start(); }

    static constexpr size_t kKeepPerString = 2;
    std::mutex mutex_;
    SQLHENV env_ = SQL_NULL_HENV;
    std::map<QString, std::deque<Idle>> idle_;
    std::set<SQLHDBC> inUse_;
    QElapsedTimer clock_;
    bool closed_ = false;
};

// What the statistics count, as it happens.
void countPhysicalConnection();
void countOpen();
void countStatement();
void countStatementPastItsLimit(int change);

} // namespace zentrova::db
