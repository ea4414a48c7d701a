// The demo's stand-in for a course program. The portal starts it under the
// executable names of the real courses; it shows where it was started from
// and which user the portal handed over in the settings store, as a real
// course reads them.
//
// With ZENTROVA_SAMPLE_COURSE_OUTPUT naming a folder it writes what it shows
// to <folder>/<executable base name>.txt and .png and ends, so a tour or a
// test can see a course the portal started.

#include "common/platform/settings_store.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct HandOverKey {
    const char* application;
    const char* key;
};

const HandOverKey kHandOver[] = {
    {"Corvane2013", "UserID"},         {"Corvane2013", "AcademyNo"}, {"Corvane2013", "AcademyType"},
    {"Corvane2013", "Corvane_System"}, {"Brevanta", "UserID"},       {"Brevanta", "UserName"},
    {"Brevanta", "AcademyType"},       {"KestraUser", "UserID"},     {"KestraUser", "AcademyType"},
};

struct Seen {
    QString program;
    int arguments = 0;
    QList<QPair<QString, QString>> values; // "application / key", value
};

Seen readHandOver(const QStringList& arguments) {
    Seen seen;
    seen.program = QCoreApplication::applicationFilePath();
    seen.arguments = static_cast<int>(arguments.size()) - 1;
    const auto store = zentrova::platform::SettingsStore::openUserStore();
    for (const HandOverKey& k : kHandOver)
        seen.values.append(
            {QStringLiteral("%1 / %2").arg(QLatin1String(k.application), QLatin1String(k.key)),
             store->ReadSetting(QLatin1String(k.application), QStringLiteral("General Information"),
                                QLatin1String(k.key))});
    return seen;
}

QLabel* valueLabel(const QString& text) {
    auto* label = new QLabel(text.isEmpty() ? QStringLiteral("(empty)") : text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

class SampleCourseWindow final : public QDialog {
public:
    explicit SampleCourseWindow(const Seen& seen) {
        setWindowTitle(QStringLiteral("Sample course"));
        auto* layout = new QVBoxLayout(this);
        auto* heading = new QLabel(QStringLiteral("Sample course"));
        QFont large = heading->font();
        large.setPixelSize(26);
        large.setBold(true);
        heading->setFont(large);
        layout->addWidget(heading);
        layout->addWidget(new QLabel(QStringLiteral("Started as:")));
        layout->addWidget(valueLabel(QDir::toNativeSeparators(seen.program)));
        layout->addWidget(new QLabel(QStringLiteral("Handed over by the portal:")));
        auto* form = new QFormLayout;
        for (const auto& [name, value] : seen.values)
            form->addRow(name, valueLabel(value));
        layout->addLayout(form);
        auto* close = new QPushButton(QStringLiteral("Close"));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(close, 0, Qt::AlignRight);
        resize(560, sizeHint().height());
    }
};

bool writeOutput(const QString& folder, const Seen& seen, SampleCourseWindow& window) {
    const QDir dir(folder);
    const QString base = dir.filePath(QFileInfo(seen.program).completeBaseName());
    QFile text(base + QStringLiteral(".txt"));
    if (!text.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString lines = QStringLiteral("program=%1\narguments=%2\nworking folder=%3\n")
                        .arg(seen.program)
                        .arg(seen.arguments)
                        .arg(QDir::currentPath());
    for (const auto& [name, value] : seen.values)
        lines += name + QLatin1Char('=') + value + QLatin1Char('\n');
    if (text.write(lines.toUtf8()) < 0)
        return false;
    text.close();
    window.show();
    QCoreApplication::processEvents();
    return window.grab().save(base + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Seen seen = readHandOver(QCoreApplication::arguments());
    SampleCourseWindow window(seen);
    const QString output = qEnvironmentVariable("ZENTROVA_SAMPLE_COURSE_OUTPUT");
    if (!output.isEmpty())
        return writeOutput(output, seen, window) ? 0 : 1;
    window.show();
    return app.exec();
}
