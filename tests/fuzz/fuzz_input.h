#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every harness shares: the input cut into fields, a property that
// stops the run when it fails (libFuzzer then keeps the input), a quiet Qt
// log and a folder of its own.
namespace zentrova::fuzz {

// The input cut at its first count - 1 NUL bytes; missing fields are empty.
inline QList<QByteArray> fields(const uint8_t* data, size_t size, int count) {
    QList<QByteArray> out;
    QByteArray rest(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    while (out.size() < count - 1) {
        const qsizetype nul = rest.indexOf('\0');
        if (nul < 0)
            break;
        out << rest.left(nul);
        rest.remove(0, nul + 1);
    }
    out << rest;
    while (out.size() < count)
        out << QByteArray();
    return out;
}

[[noreturn]] inline void broken(const char* property, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

// The warnings the code under test gives for bad input are expected here.
inline void quietQtLog() {
    static const bool installed = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)installed;
}

// One folder for the whole run: a fresh one per input would cost more than
// most of the code under test.
inline const QString& scratchFolder() {
    static QTemporaryDir folder;
    static const QString path = folder.path();
    if (!folder.isValid())
        broken("a temporary folder can be made", __FILE__, __LINE__);
    return path;
}

} // namespace zentrova::fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zentrova::fuzz::broken(#condition, __FILE__, __LINE__);                              \
    } while (false)
