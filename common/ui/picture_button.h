#pragma once

#include <QImage>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <future>
#include <vector>

namespace zentrova::ui {

// A picture that acts as a button: a normal and a hover picture loaded from
// files of the installation, the custom pointer while the mouse is over it,
// clicked when the left button is pressed and released over it, hovered on
// every mouse move over it.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    void setPictures(const QString& normalPath, const QString& hoverPath);
    void showNormalPicture();
    void showHoverPicture();
    bool isLit() const { return lit_; }
    const QString& normalPath() const { return normal_; }
    // The file the button shows now.
    const QString& shownPath() const { return lit_ ? hover_ : normal_; }

    // The pointer shown over every picture button: a hand drawn once.
    static QCursor pointer();

Q_SIGNALS:
    void clicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showPicture(const QString& path);
    QString normal_;
    QString hover_;
    bool lit_ = false;
    bool pressed_ = false;
};

// True for the release that ends a click of the left button over the widget
// (a press and a release both on it), as a button's click is.
bool isClickRelease(const QWidget* widget, const QMouseEvent* event);

// Loads a picture file once per process; a missing file gives a null pixmap.
QPixmap loadPicture(const QString& path);

// Decodes picture files on lasting threads while the windows' thread does
// other work: the first (the largest, a screen's background) on one, the
// others on another. adopt(), on the windows' thread (the only one that may
// make pixmaps), waits for them and hands them to loadPicture, which then
// reads no file for them.
class PictureDecoding {
public:
    explicit PictureDecoding(const QStringList& paths);
    void adopt();

private:
    struct Part {
        QStringList paths;
        std::future<std::vector<QImage>> images;
    };
    std::vector<Part> parts_;
};

} // namespace zentrova::ui
