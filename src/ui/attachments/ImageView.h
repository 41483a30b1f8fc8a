// A picture control: shows its image fitted into its own size, keeping the proportions. A
// smaller copy is kept until the size or the image changes, so repainting a large photo is
// cheap; enlarged past its own pixels, only the part in view is drawn.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

class TObrazWidok final : public QWidget {
public:
    explicit TObrazWidok(QWidget* parent = nullptr);
    void setObraz(const QImage& obraz);
    const QImage& obraz() const { return FObraz; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage FObraz;
    QPixmap FSkalowany;
};
