#pragma once

#include <QComboBox>

// The pen widths 1 to 5, each drawn as a black line of its width in a small framed box with
// its digit beside it. The index is the width minus one.
class PenWidthList : public QComboBox {
    Q_OBJECT
  public:
    static constexpr int kCount = 5;

    explicit PenWidthList(QWidget* parent = nullptr);

    // The sample of one entry as the list draws it.
    static QPixmap sample(int width);
};
