#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zentrova::test {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    // path()/relative, with its parent folders created.
    QString file(const QString& relative) const;
    // Writes bytes to path()/relative and gives the full path.
    QString write(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();

private:
    QByteArray name_;
    QByteArray old_;
    bool had_;
};

} // namespace zentrova::test
