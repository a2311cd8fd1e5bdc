#pragma once

#include "controlsupport.h"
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
    VELMORA_DESIGN_PROPERTY(bool, AutoSize)
    VELMORA_DESIGN_PROPERTY(runtime::Integer, BorderStyle)

public:
    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override = default;

    // An icon shows at its standard size, 32 x 32 pixels.
    void SetPicture(const QIcon &icon);
    const QPixmap &Picture() const { return m_picture; }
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
