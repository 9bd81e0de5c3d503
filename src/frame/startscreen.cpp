/*
 * Builds the borderless start window: the picture, or the program's name when the picture file is
 * missing, above a version line, closing itself after one second. The timer, a click or the frame
 * can each close it, and it deletes itself when closed.
 */
#include "frame/startscreen.h"

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace crx {

StartScreen::StartScreen(const QString &versionText, const QString &picture, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("StartScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *image = new QLabel(this);
    if (QFile::exists(picture))
        image->setPixmap(QPixmap(picture));
    else
        image->setText(QStringLiteral("Cantorix Pro"));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    auto *version = new QLabel(QStringLiteral("Version ") + versionText, this);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    QTimer::singleShot(1000, this, &QWidget::close);
}

void StartScreen::mousePressEvent(QMouseEvent *)
{
    close();
}

void StartScreen::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Several closes can arrive, and done_ keeps finished to a single emission on the first of
    // them.
    if (!done_) {
        done_ = true;
        Q_EMIT finished();
    }
}

} // namespace crx
