#include <QApplication>
#include <QMessageBox>

// Shows one notice box for a program that has no Qt windows of its own
// (showNoticeBox): zentrova_notice <error|information|question|none> <ok|yesno>
// <title> <text>. Ends with 0 for OK or Yes, 1 for No, 2 for wrong arguments.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    const QString& icon = arguments[1];
    QMessageBox box(icon == QLatin1String("error")         ? QMessageBox::Critical
                    : icon == QLatin1String("information") ? QMessageBox::Information
                    : icon == QLatin1String("question")    ? QMessageBox::Question
                                                           : QMessageBox::NoIcon,
                    arguments[3], arguments[4],
                    arguments[2] == QLatin1String("yesno") ? QMessageBox::Yes | QMessageBox::No
                                                           : QMessageBox::Ok);
    // Texts come from servers, files and users: never read as HTML.
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes ? 0 : 1;
}
