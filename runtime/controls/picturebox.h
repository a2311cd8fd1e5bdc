#pragma once

#include "types.h"

#include <QFrame>
#include <QIcon>
#include <QPixmap>

namespace runtime {

// A box that shows a picture in its top-left corner, inside a sunken
// border two pixels wide (BorderStyle 1, the default; 0 has none). With
// AutoSize it takes the picture's size plus its border, keeping its top
// left corner. It takes no focus and holds no other controls.
class PictureBox : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(runtime::Integer BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override = default;

    // An icon shows at its standard size, 32 x 32 pixels.
    void SetPicture(const QIcon &icon);
    const QPixmap &Picture() const { return m_picture; }
    bool AutoSize() const;
    void SetAutoSize(bool autoSize);
    Integer BorderStyle() const;
    void SetBorderStyle(Integer style);
    // A picture has no caption; a screen reader needs a name for it.
    void SetAccessibleName(const QString &name) { setAccessibleName(name); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FitPicture();

    QPixmap m_picture;
    bool m_autoSize = false;
    Integer m_borderStyle = 1;
};

} // namespace runtime
