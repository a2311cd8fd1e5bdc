#include "frame.h"

#include "controlsupport.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <cstring>

namespace runtime {

namespace {

// Qt's Fusion style draws a frame's border from this image among its own
// resources, which it loads by file name through QPixmap.
const QString kFusionBorderImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// The key under which QPixmap keeps an image it loaded from a file: the
// file's path, its time, its size and the pixmap's kind (0, a pixmap), each
// number as the hexadecimal digits of its bytes in memory order, the low
// digit of each byte first.
template<typename T>
void AppendBytes(QString &key, T value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char byte : bytes) {
        key += QLatin1Char(kDigits[byte & 0xF]);
        key += QLatin1Char(kDigits[byte >> 4]);
    }
}

QString LoadedFileKey(const QString &path)
{
    const QFileInfo file(path);
    QString key = QStringLiteral("qt_pixmap") + file.absoluteFilePath();
    AppendBytes(key, static_cast<uint>(file.lastModified().toSecsSinceEpoch()));
    AppendBytes(key, static_cast<quint64>(file.size()));
    AppendBytes(key, uint{0});
    return key;
}

// Loaded by file name, the border image would first make Qt ask every
// image-format plugin installed (gif, ico, jpeg ...) whether it reads PNG,
// loading each plugin and its library into the program, which shows no
// image in their formats. The first frame to paint puts the image where
// QPixmap looks first, in its cache, read by Qt's own PNG reader alone. The
// key is Qt's own business: if a Qt release changes it, Qt loads the image
// itself again, as before, and tst_startup fails on the plugins loaded.
void CacheBorderImage(const QStyle &style)
{
    static bool cached = false;
    if (cached || style.name() != QLatin1String("fusion"))
        return;
    cached = true;
    QImageReader reader(kFusionBorderImage, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        QPixmapCache::insert(LoadedFileKey(kFusionBorderImage), QPixmap::fromImage(image));
}

} // namespace

Frame::Frame(QWidget *parent)
    : QGroupBox(parent)
{
}

QString Frame::ReadCaption() const
{
    return title();
}

void Frame::WriteCaption(QString caption)
{
    setTitle(caption);
}

void Frame::paintEvent(QPaintEvent *event)
{
    CacheBorderImage(*style());
    QGroupBox::paintEvent(event);
}

Integer Frame::ReadMousePointer() const
{
    return m_mousePointer;
}

void Frame::WriteMousePointer(Integer pointer)
{
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

} // namespace runtime
